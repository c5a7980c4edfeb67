// Mode setting, cursor services and the hardware cursor.
#include <gtest/gtest.h>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace {

using namespace pc;

TEST(SetMode, DataAreaAndClearedScreenPerMode) {
  struct Case {
    const AdapterDescription* adapter;
    std::uint8_t mode, columns;
    std::uint16_t segment, pageSize, cursorType;
  };
  // The page size is the 25-row screen rounded up: 40 * 25 * 2 = 2000 bytes becomes 0x0800, and 80
  // * 25 * 2 = 4000 becomes 0x1000.
  const Case cases[] = {
      {&CgaAdapter, 0, 40, ColourSeg, 0x0800, 0x0607},
      {&CgaAdapter, 1, 40, ColourSeg, 0x0800, 0x0607},
      {&CgaAdapter, 2, 80, ColourSeg, 0x1000, 0x0607},
      {&CgaAdapter, 3, 80, ColourSeg, 0x1000, 0x0607},
      {&MdaAdapter, 7, 80, MonoSeg, 0x1000, 0x0B0C},
      {&VgaColour25Adapter, 3, 80, ColourSeg, 0x1000, 0x0607},
      {&VgaColour25Adapter, 7, 80, MonoSeg, 0x1000, 0x0B0C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adapter->name << " mode " << int(c.mode));
    ResetPc(*c.adapter);
    WriteWord(c.segment, 0x0000, 0x1E41);
    // The last word of the 32 KB window is marked too, so clearing just the visible page would
    // fail.
    WriteWord(c.segment, 0x7FFE, 0x1E41);
    // The cursor is moved away first, or its return to 0 would prove nothing.
    VideoSetCursorPos(0, 5, 5);
    VideoSetMode(c.mode);
    EXPECT_EQ(BdaByte(BdaVideoMode), c.mode);
    EXPECT_EQ(BdaWord(BdaColumns), c.columns);
    EXPECT_EQ(BdaWord(BdaPageSize), c.pageSize);
    EXPECT_EQ(BdaWord(BdaCursorType), c.cursorType);
    EXPECT_EQ(BdaWord(BdaCursorPos), 0);
    EXPECT_EQ(BdaByte(BdaActivePage), 0);
    EXPECT_EQ(VideoRows(), 25);
    // 0x0720 is a space (0x20) with attribute 0x07.
    EXPECT_EQ(ReadWord(c.segment, 0x0000), 0x0720);
    EXPECT_EQ(ReadWord(c.segment, 0x7FFE), 0x0720);
  }
}

// A refused mode must leave the current one standing: 7 on the MDA, 3 on the CGA.
TEST(SetMode, ModesTheAdapterLacksChangeNothing) {
  ResetPc(MdaAdapter);
  VideoSetMode(3);
  EXPECT_EQ(VideoGetMode(), 7);
  ResetPc(CgaAdapter);
  VideoSetMode(7);
  EXPECT_EQ(VideoGetMode(), 3);
}

TEST(SetMode, HighBitKeepsMemoryOnEgaAndVga) {
  ResetPc(VgaColour25Adapter);
  WriteWord(ColourSeg, 0, 0x1E41);
  // 0x83 is mode 3 with bit 7 set: the text stays and the data area remembers the request. The
  // plain 0x03 below clears again.
  VideoSetMode(0x83);
  EXPECT_EQ(ReadWord(ColourSeg, 0), 0x1E41);
  EXPECT_TRUE(BdaByte(BdaEgaInfo) & EgaInfoNoClear);
  VideoSetMode(0x03);
  EXPECT_EQ(ReadWord(ColourSeg, 0), 0x0720);
}

TEST(Rows, FromTheDescriptionAndTheFonts) {
  ResetPc(VgaColour50Adapter);
  EXPECT_EQ(VideoRows(), 50);
  // The data area holds the number of the last row, so 50 rows are stored as 49.
  EXPECT_EQ(BdaByte(BdaRowsMinusOne), 49);
  EXPECT_EQ(BdaByte(BdaCharHeight), 8);
  VideoSetMode(3);  // a mode set goes back to 25 rows
  EXPECT_EQ(VideoRows(), 25);
  Regs r;
  r.ah = 0x11;
  r.al = 0x12;  // 8x8 font
  Int10(r);
  EXPECT_EQ(VideoRows(), 50);
  ResetPc(EgaColourAdapter);
  // The same registers go in again, so this relies on the first call leaving AH and AL as they
  // were. With 8-line characters the EGA's 350 scan lines give 43 full rows, the VGA's 400 give
  // 50.
  Int10(r);
  EXPECT_EQ(VideoRows(), 43);
  // Adapters before the EGA keep no row count: always 25.
  ResetPc(CgaAdapter);
  // The planted 49 would mean 50 rows on an EGA or VGA; here it must be ignored.
  SetBdaByte(BdaRowsMinusOne, 49);
  EXPECT_EQ(VideoRows(), 25);
}

TEST(VideoCursor, PositionPerPageAndShapeWord) {
  ResetPc(CgaAdapter);
  // Page 1 is set while page 0 is shown, so the hardware cursor must follow the second call, to
  // row 10.
  VideoSetCursorPos(1, 3, 4);
  VideoSetCursorPos(0, 10, 20);
  std::uint16_t pos, shape;
  VideoGetCursor(1, pos, shape);
  // Row in the high byte, column in the low: row 3, column 4 is 0x0304.
  EXPECT_EQ(pos, 0x0304);
  EXPECT_EQ(shape, 0x0607);
  HardwareCursor hw = VideoHardwareCursor();
  EXPECT_EQ(hw.row, 10);
  EXPECT_EQ(hw.col, 20);
  // Showing page 1 brings up the position stored for it earlier and moves the page offset on by
  // one 0x1000-byte page.
  VideoSetActivePage(1);
  EXPECT_EQ(VideoHardwareCursor().row, 3);
  EXPECT_EQ(BdaWord(BdaPageOffset), 0x1000);
}

TEST(VideoCursor, VisibilityFromTheStartLine) {
  struct Case {
    const AdapterDescription* adapter;
    std::uint8_t start, end;
    bool visible;
  };
  // The same start byte can differ by adapter: 0x66 has bits 6-5 = 11, which shows on the CGA, but
  // bit 5 is set, which hides it on the VGA.
  const Case cases[] = {
      {&CgaAdapter, 0x06, 0x07, true},
      {&CgaAdapter, 0x26, 0x07, false},  // bits 6-5 = 01: no cursor
      {&CgaAdapter, 0x66, 0x07, true},   // 11: fast blink on a 6845
      {&CgaAdapter, 0x20, 0x00, false},
      {&MdaAdapter, 0x0B, 0x0C, true},
      {&CgaAdapter, 0x0B, 0x0C, false},  // below the 8-line cell
      {&VgaColour25Adapter, 0x66, 0x07, false},  // the VGA reads bit 5 alone
      {&VgaColour25Adapter, 0x07, 0x06, false},  // start after end
      {&VgaColour25Adapter, 0xFF, 0xFF, false},
      {&VgaColour25Adapter, 0x00, 0x07, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.adapter->name << std::hex << " " << int(c.start) << ","
                                    << int(c.end));
    ResetPc(*c.adapter);
    VideoSetCursorType(c.start, c.end);
    // The data area keeps the bytes as passed even when no cursor shows: 0x26 and 0x07 give
    // 0x2607.
    EXPECT_EQ(BdaWord(BdaCursorType), c.start << 8 | c.end);
    EXPECT_EQ(VideoHardwareCursor().visible, c.visible);
  }
}

TEST(VideoCursor, VgaEmulationMapsCgaShapesToTheCell) {
  ResetPc(VgaColour25Adapter);
  VideoSetCursorType(6, 7);
  EXPECT_EQ(VideoHardwareCursor().start, 13);
  EXPECT_EQ(VideoHardwareCursor().end, 14);
  VideoSetCursorType(0, 7);
  EXPECT_EQ(VideoHardwareCursor().start, 0);
  EXPECT_EQ(VideoHardwareCursor().end, 14);
  Regs r;
  r.ah = 0x12;
  r.bl = 0x34;
  r.al = 1;  // off
  Int10(r);
  EXPECT_EQ(r.al, 0x12);
  VideoSetCursorType(6, 7);
  // With emulation off the start line reaches the hardware unscaled, 6 and not 13.
  EXPECT_EQ(VideoHardwareCursor().start, 6);
  EXPECT_EQ(BdaWord(BdaCursorType), 0x0607);  // the data area keeps the caller's word
}

TEST(VideoCursor, HostIsToldOfChanges) {
  ResetPc(CgaAdapter);
  static int calls;
  calls = 0;
  PcHooks h;
  h.cursorChanged = [](void*) { ++calls; };
  // The hook goes in after the reset, so only the three calls below can count: the shape and the
  // page 0 move do, the page 3 move does not.
  SetPcHooks(h);
  VideoSetCursorType(0x20, 0x07);
  VideoSetCursorPos(0, 1, 1);
  VideoSetCursorPos(3, 1, 1);  // not the active page: the screen does not change
  EXPECT_EQ(calls, 2);
}

TEST(Text, ScrollReadAndWrite) {
  ResetPc(CgaAdapter);
  VideoSetCursorPos(0, 1, 0);
  VideoWriteCharAttr(0, 'x', 0x1F, 3);
  std::uint8_t ch, attr;
  VideoReadCharAttr(0, ch, attr);
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(attr, 0x1F);
  // A row is 80 * 2 = 160 bytes, so 160 + 4 is row 1, column 2, the last of the three cells
  // written.
  EXPECT_EQ(ReadWord(ColourSeg, 160 + 4), 0x1F78);
  EXPECT_EQ(BdaWord(BdaCursorPos), 0x0100);  // not moved
  // Up one line: row 1 moves to row 0, and row 24 is filled with spaces in the given attribute,
  // 0x7020.
  VideoScroll(true, 1, 0x70, 0, 0, 24, 79);
  EXPECT_EQ(ReadWord(ColourSeg, 0), 0x1F78);
  EXPECT_EQ(ReadWord(ColourSeg, 24 * 160), 0x7020);
  // Down two lines: row 0 moves to row 2, and the rows left free at the top become 0x0720.
  VideoScroll(false, 2, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(ReadWord(ColourSeg, 2 * 160), 0x1F78);
  EXPECT_EQ(ReadWord(ColourSeg, 0), 0x0720);
  // The corner 99, 199 lies outside the 25 by 80 screen and must be cut to it.
  VideoScroll(true, 0, 0x17, 0, 0, 99, 199);  // 0 lines: the window is cleared
  EXPECT_EQ(ReadWord(ColourSeg, 2 * 160), 0x1720);
}

}  // namespace
