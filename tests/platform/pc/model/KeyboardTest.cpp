// The keyboard ring in the BIOS data area and the key hook.
#include <gtest/gtest.h>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Keyboard.h"
#include "platform/pc/Memory.h"

namespace {

using namespace pc;

class Keyboard : public ::testing::Test {
 protected:
  // The tests compare absolute pending and starved-read counts, so each one has to start from a
  // freshly reset machine.
  void SetUp() override { ResetPc(CgaAdapter); }
};

// The ring takes fifteen keys at a time, so thirty keys in three rounds of ten force head and tail
// past its end and back to the start.
TEST_F(Keyboard, FirstInFirstOutAcrossTheRingEnd) {
  for (int round = 0; round < 3; ++round) {
    for (std::uint8_t i = 0; i < 10; ++i) ASSERT_TRUE(KeyboardPush(static_cast<std::uint8_t>('a' + i), i));
    EXPECT_EQ(KeyboardPending(), 10);
    for (std::uint8_t i = 0; i < 10; ++i) {
      std::uint8_t ch, scan;
      KeyboardRead(ch, scan);
      EXPECT_EQ(ch, 'a' + i);
      EXPECT_EQ(scan, i);
    }
  }
  EXPECT_EQ(KeyboardPending(), 0);
  EXPECT_EQ(KeyboardStarvedReads(), 0u);
}

TEST_F(Keyboard, HoldsFifteenKeysInTheDataArea) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(KeyboardPush('x', 0x2D));
  // The sixteenth key is refused, not written over the oldest.
  EXPECT_FALSE(KeyboardPush('y', 0x15));
  // A key is one word, scan code high and character low: 0x2D and 'x' (0x78) give 0x2D78.
  EXPECT_EQ(BdaWord(BdaKbdBuffer), 0x2D78);
  EXPECT_EQ(BdaWord(BdaKbdHead), BdaKbdBuffer);
}

TEST_F(Keyboard, ExtendedKeysAndTheInterface) {
  KeyboardPush(0, 0x3B);  // F1
  Regs p;
  p.ah = 0x01;
  Int16(p);
  // Function 01h only looks: the key stays in the ring, so function 00h below still gets 0x3B00.
  EXPECT_FALSE(p.zero);
  EXPECT_EQ(AX(p), 0x3B00);
  Regs r;
  r.ah = 0x00;
  Int16(r);
  EXPECT_EQ(AX(r), 0x3B00);
  Regs e;
  e.ah = 0x01;
  Int16(e);
  EXPECT_TRUE(e.zero);
  KeyboardSetShiftState(ShiftCtrl | ShiftLeft);
  Regs s;
  s.ah = 0x02;
  Int16(s);
  EXPECT_EQ(s.al, 0x06);
  EXPECT_EQ(BdaByte(BdaShiftFlags), 0x06);
}

TEST_F(Keyboard, AnEmptyRingAsksTheHook) {
  // A lambda without captures can still count in a static; it is zeroed here because it outlives a
  // run of the test.
  static int asked;
  asked = 0;
  PcHooks h;
  h.nextKey = [](void*) {
    ++asked;
    // Calls one and two each push an Esc and the third gives up, so only the last read below
    // starves and returns zeros.
    if (asked > 2) return false;
    return KeyboardPush(0x1B, 0x01);
  };
  SetPcHooks(h);
  std::uint8_t ch, scan;
  KeyboardPush('q', 0x10);
  KeyboardRead(ch, scan);
  EXPECT_EQ(asked, 0);  // a key was waiting
  KeyboardRead(ch, scan);
  EXPECT_EQ(ch, 0x1B);
  EXPECT_EQ(asked, 1);
  KeyboardRead(ch, scan);
  KeyboardRead(ch, scan);  // the hook has no more keys
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(scan, 0);
  EXPECT_EQ(KeyboardStarvedReads(), 1u);
}

TEST_F(Keyboard, DamagedPointersStayInsideTheRing) {
  // Start, end and tail are all wrong here, yet the key must come back and the tail must end up
  // within the real buffer.
  SetBdaWord(BdaKbdStart, 0x0000);
  SetBdaWord(BdaKbdEnd, 0xFFFF);
  SetBdaWord(BdaKbdTail, 0x0400);
  EXPECT_TRUE(KeyboardPush('z', 0x2C));
  std::uint8_t ch, scan;
  KeyboardRead(ch, scan);
  EXPECT_EQ(ch, 'z');
  EXPECT_EQ(ReadWord(BiosDataSeg, 0x0400), 0);  // where the damaged tail pointed
  EXPECT_GE(BdaWord(BdaKbdTail), BdaKbdBuffer);
  EXPECT_LT(BdaWord(BdaKbdTail), BdaKbdBufferEnd);
}

}  // namespace
