// Retrace synchronisation against the status port model: how often each
// operation waits, its bursts, and that no access lands while the beam draws.
#include <gtest/gtest.h>

#include <string>

#include "numtrap/screen/Screen.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Ports.h"

namespace {

// A beam that is always in vertical retrace: every wait is one status read
// that sees bit 3, so a burst is taken whenever the rule allows it.
constexpr pc::RetraceTiming AlwaysVertical{4, 1, 1, 1};
// One that never is: every access waits for a horizontal retrace.
constexpr pc::RetraceTiming NeverVertical{8, 2, 10, 0};

class Retrace : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetPc(pc::CgaAdapter);
    ResetScreen();
    InitScreen();
    ASSERT_TRUE(SnowCheck);
  }
  // Synchronised accesses: each begins with disabling interrupts.
  unsigned Syncs() { return pc::InterruptsDisabledCount(); }
  std::uint8_t buffer[2 * 80 * 25];
};

TEST_F(Retrace, WriteStringBurstsWithAtMost144CellsLeft) {
  struct Case { std::size_t length; unsigned syncs; };
  const Case cases[] = {{1, 1}, {144, 1}, {145, 2}, {200, 57}, {255, 112}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    pc::ResetPc(pc::CgaAdapter);
    pc::SetRetraceTiming(AlwaysVertical);
    std::string text(c.length, 'w');
    WriteString(1, 1, 0x07, text);
    EXPECT_EQ(Syncs(), c.syncs);
    EXPECT_EQ(pc::StatusReads(), c.syncs);
    EXPECT_EQ(pc::ReadWord(0xB800, static_cast<std::uint16_t>(2 * (c.length - 1))), 0x0777);
    EXPECT_TRUE(pc::InterruptsEnabled());
  }
}

TEST_F(Retrace, FillRectBurstsForTheRestOfEachRow) {
  pc::SetRetraceTiming(AlwaysVertical);
  FillRect(2, 1, 3, 80, 0x1F, ' ');
  EXPECT_EQ(Syncs(), 3u);
  EXPECT_EQ(pc::ReadWord(0xB800, 2 * (3 * 80 + 79)), 0x1F20);
  EXPECT_TRUE(pc::InterruptsEnabled());
}

TEST_F(Retrace, FillRectBurstStartsWhereTheRetraceIsSeen) {
  // Lines of 4 ticks, the last one horizontal retrace; 4 lines, the last
  // one vertical retrace. From tick 0 each of the first three cells takes 4
  // reads (up to ticks 3, 7, 11); the fourth sees the vertical retrace at
  // tick 12 and the other six follow at once.
  pc::SetRetraceTiming({4, 1, 4, 1});
  pc::SetRetracePhase(0);
  FillRect(1, 1, 1, 10, 0x70, '-');
  EXPECT_EQ(Syncs(), 4u);
  EXPECT_EQ(pc::StatusReads(), 3 * 4u + 1u);
  EXPECT_EQ(pc::ReadWord(0xB800, 2 * 9), 0x702D);
  EXPECT_EQ(pc::SnowAccesses(), 0u);
}

TEST_F(Retrace, NoBurstsForAttributesStoreAndRestore) {
  pc::SetRetraceTiming(AlwaysVertical);
  SetAttrRect(1, 1, 2, 10, 0x70);
  EXPECT_EQ(Syncs(), 20u);
  StoreRect(1, 1, 2, 10, buffer);
  EXPECT_EQ(Syncs(), 40u);
  RestoreRect(1, 1, 2, 10, buffer);
  EXPECT_EQ(Syncs(), 60u);
  EXPECT_TRUE(pc::InterruptsEnabled());
}

TEST_F(Retrace, EveryAccessWaitsOutsideTheVerticalRetrace) {
  pc::SetRetraceTiming(NeverVertical);
  WriteString(1, 1, 0x07, std::string(150, 's'));
  FillRect(3, 1, 1, 80, 0x07, 'f');
  SetAttrRect(4, 1, 1, 80, 0x70);
  StoreRect(5, 1, 1, 80, buffer);
  RestoreRect(6, 1, 1, 80, buffer);
  EXPECT_EQ(Syncs(), 150u + 80u + 80u + 80u + 80u);
  EXPECT_EQ(pc::SnowAccesses(), 0u);
  EXPECT_EQ(pc::ReadByte(0xB800, 2 * 149), 's');
}

TEST_F(Retrace, WaitsForTheStartOfARetraceNotItsEnd) {
  pc::SetRetraceTiming(NeverVertical);
  pc::SetRetracePhase(6);  // in a horizontal retrace: wait it out, then the next
  WriteString(1, 1, 0x07, "x");
  EXPECT_EQ(pc::StatusReads(), 3u + 6u);
  EXPECT_EQ(pc::RetracePhase(), 15u);
}

TEST_F(Retrace, WithoutSnowCheckNoStatusReads) {
  SnowCheck = false;
  pc::SetRetraceTiming(NeverVertical);
  pc::SetRetracePhase(0);
  pc::InPort(pc::PortColourStatus);  // the beam is drawing
  unsigned reads = pc::StatusReads();
  WriteString(1, 1, 0x07, "snow");
  FillRect(2, 1, 1, 80, 0x07, ' ');
  StoreRect(2, 1, 1, 80, buffer);
  EXPECT_EQ(pc::StatusReads(), reads);
  EXPECT_EQ(Syncs(), 0u);
  EXPECT_GT(pc::SnowAccesses(), 0u);  // what the synchronisation prevents
}

}  // namespace
