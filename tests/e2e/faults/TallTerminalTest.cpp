// A terminal taller than display memory holds (204 rows of 80 cells): the
// bar is on its last row and the numbers just above it are found.
#include <gtest/gtest.h>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

TEST(TallTerminal, TheBarIsOnTheLastRowAndFindsTheNumbersAboveIt) {
  e2e::Workspace ws;
  PtyTerminal t(250, 100);
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(t.WaitFor("Control-LeftShift-A to activate.")) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  t.Shell("clear; printf '\\033[248;1HCall 313-555-0100 today\\n'");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(248).find("313-555-0100") == 5; })) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  t.Send("\x1b[97;6u");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(250).find("Num Trap 2.00") != std::string::npos; }))
      << t.Dump();
  EXPECT_EQ(t.Row(250).find("No numbers on screen"), std::string::npos) << t.Row(250);
  for (int r = 1; r < 250; ++r) EXPECT_EQ(t.Row(r).find("Num Trap"), std::string::npos) << "row " << r;
  t.Send("\x1b");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(250).find("Num Trap") == std::string::npos; })) << t.Dump();
  EXPECT_EQ(t.Row(248), "Call 313-555-0100 today");
}

}  // namespace
}  // namespace faults
