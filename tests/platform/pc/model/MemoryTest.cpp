// The address space: real addresses, no access outside the model, the ROM
// read-only, and each BIOS data area field at its offset with the bytes
// around it untouched.
#include <gtest/gtest.h>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Keyboard.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace {

using namespace pc;

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { ResetPc(VgaColour25Adapter); }
};

// The linear address is segment * 16 + offset, so B800:0010, B000:8010 and B801:0000 all name
// B8010.
TEST_F(Memory, SegmentsAliasByLinearAddress) {
  WriteByte(0xB800, 0x0010, 0x41);
  EXPECT_EQ(ReadByte(0xB000, 0x8010), 0x41);
  EXPECT_EQ(ReadByte(0xB801, 0x0000), 0x41);
  // 0000:0449 is the same byte as 0040:0049, the video mode field.
  WriteByte(0x0000, 0x0449, 0x07);
  EXPECT_EQ(BdaByte(BdaVideoMode), 0x07);
  EXPECT_EQ(LinearAddress(0xFFFF, 0x0010), 0x00000u);  // 1 MiB wrap
}

TEST_F(Memory, OutsideTheModelReadsZeroAndDropsWrites) {
  struct Case { std::uint16_t seg, off; };
  // B800:8000 is linear C0000, one past the colour window, and 0000:0800 is the same byte as
  // 0080:0000. E000:FFFF is EFFFF.
  const Case cases[] = {{0x0080, 0x0000}, {0xA000, 0x0000}, {0xC000, 0x0000},
                        {0xB800, 0x8000}, {0x0000, 0x0800}, {0xE000, 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.seg << ":" << c.off);
    EXPECT_FALSE(IsMapped(LinearAddress(c.seg, c.off)));
    WriteByte(c.seg, c.off, 0x5A);
    EXPECT_EQ(ReadByte(c.seg, c.off), 0);
  }
  // The end of the colour window: the high byte of the word falls outside.
  WriteWord(0xBFFF, 0x000F, 0x1234);
  // BFFF:000F is linear BFFFF, the last byte of the window. The 0x12 meant for C0000 is dropped,
  // so the word reads back as 0x0034.
  EXPECT_EQ(ReadByte(0xBFFF, 0x000F), 0x34);
  EXPECT_EQ(ReadWord(0xBFFF, 0x000F), 0x0034);
}

TEST_F(Memory, WordsWrapWithinTheSegment) {
  // The offset wraps at 16 bits instead of carrying on to linear C8000, so the second byte of the
  // word lands at the start of the segment.
  WriteWord(0xB800, 0xFFFF, 0xBEEF);  // high byte at B800:0000
  EXPECT_EQ(ReadByte(0xB800, 0x0000), 0xBE);
}

TEST_F(Memory, RomIsReadOnly) {
  std::uint8_t model = ReadByte(RomSeg, RomModelOffset);
  EXPECT_EQ(model, 0xFC);
  WriteByte(RomSeg, RomModelOffset, 0x00);
  EXPECT_EQ(ReadByte(RomSeg, RomModelOffset), model);
}

// Each service writes its own fields of the BIOS data area and nothing
// else: every other byte keeps its value, and the otherwise unused areas
// carry canaries.
TEST_F(Memory, ServicesWriteOnlyTheirFields) {
  struct Span { std::uint16_t from, to; };  // inclusive
  // One service call with the field it must set; a size of 1 compares a byte, any other size a
  // word. Cursor positions are row high and column low, so row 24, column 79 is 0x184F, and page 3
  // lies 6 bytes on because each page has a word.
  struct Field {
    const char* what;
    void (*write)();
    std::uint16_t offset, size, expected;
    // Neighbours the same call may also change; entries not given are zero and count as unused.
    Span mayChange[4];
  };
  // A mode set rewrites many fields at once, so both mode rows allow these two ranges.
  const Span modeSet[4] = {{0x49, 0x64}, {0x84, 0x87}, {0, 0}, {0, 0}};
  const Field fields[] = {
      {"mode", [] { VideoSetMode(1); }, BdaVideoMode, 1, 0x01,
       {modeSet[0], modeSet[1]}},
      {"columns", [] { VideoSetMode(1); }, BdaColumns, 2, 40, {modeSet[0], modeSet[1]}},
      {"cursor type", [] { VideoSetCursorType(0x0A, 0x0B); }, BdaCursorType, 2, 0x0A0B, {}},
      {"cursor page 0", [] { VideoSetCursorPos(0, 24, 79); }, BdaCursorPos, 2, 0x184F, {}},
      {"cursor page 3", [] { VideoSetCursorPos(3, 2, 1); }, BdaCursorPos + 6, 2, 0x0201, {}},
      {"active page", [] { VideoSetActivePage(2); }, BdaActivePage, 1, 2, {{BdaPageOffset, BdaPageOffset + 1}}},
      {"page offset", [] { VideoSetActivePage(2); }, BdaPageOffset, 2, 0x2000, {{BdaActivePage, BdaActivePage}}},
      {"rows", [] { VideoSetRows(43); }, BdaRowsMinusOne, 1, 42,
       {{BdaPageSize, BdaPageSize + 1}, {BdaCharHeight, BdaCharHeight + 1}}},
      {"shift state", [] { KeyboardSetShiftState(ShiftCtrl | ShiftLeft); }, BdaShiftFlags, 1, 6, {}},
      {"emulation off", [] { Regs r; r.ah = 0x12; r.bl = 0x34; r.al = 1; Int10(r); }, BdaEgaInfo, 1,
       0x61, {}},
  };
  // These ranges lie outside everything a mode set may touch. The shift flags at 0x17 are in none
  // of them and are checked against their reset value.
  const Span canaries[] = {{0x00, 0x0F}, {0x40, 0x48}, {0x67, 0x7F}, {0x8B, 0xFF}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.what);
    // A fresh machine for each row keeps one service's changes out of the next comparison.
    ResetPc(VgaColour25Adapter);
    for (const Span& c : canaries)
      for (std::uint16_t i = c.from; i <= c.to; ++i) SetBdaByte(i, 0xA5);
    std::uint8_t before[256];
    // The snapshot must come after the canaries and before the call, or the canaries themselves
    // would show up as changes.
    for (std::uint16_t i = 0; i < 256; ++i) before[i] = BdaByte(i);
    f.write();
    EXPECT_EQ(f.size == 1 ? BdaByte(f.offset) : BdaWord(f.offset), f.expected);
    for (std::uint16_t i = 0; i < 256; ++i) {
      bool allowed = i >= f.offset && i < f.offset + f.size;
      // Without the test of s.to, an unused {0, 0} entry would permit a change of byte 0.
      for (const Span& s : f.mayChange) allowed = allowed || (s.to && i >= s.from && i <= s.to);
      if (!allowed) {
        EXPECT_EQ(BdaByte(i), before[i]) << "byte 0040:" << std::hex << i;
      }
    }
  }
}

// The addresses are written out because the other tests use the same constants as the code and
// would not notice a wrong one. The data area starts at 0x400, so the mode at offset 0x49 is
// 0x449.
TEST_F(Memory, OffsetsAreTheBiosOnes) {
  EXPECT_EQ(LinearAddress(BiosDataSeg, BdaVideoMode), 0x449u);
  EXPECT_EQ(LinearAddress(BiosDataSeg, BdaColumns), 0x44Au);
  EXPECT_EQ(LinearAddress(BiosDataSeg, BdaCursorType), 0x460u);
  EXPECT_EQ(LinearAddress(BiosDataSeg, BdaActivePage), 0x462u);
  EXPECT_EQ(LinearAddress(BiosDataSeg, BdaRowsMinusOne), 0x484u);
  EXPECT_EQ(LinearAddress(BiosDataSeg, BdaEgaInfo), 0x487u);
  EXPECT_EQ(LinearAddress(BiosDataSeg, BdaShiftFlags), 0x417u);
  EXPECT_EQ(LinearAddress(RomSeg, RomModelOffset), 0xFFFFEu);
}

}  // namespace
