// Kitty's "disambiguate" flag is asked for only while the bar is up and
// popped when it closes: on such a terminal Esc arrives as a complete report
// and the bar closes at once; the child never sees the reports.
#include <gtest/gtest.h>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

TEST(KittyKeys, PushedWhileTheBarIsUpAndEscClosesIt) {
  e2e::Workspace ws;
  PtyTerminal t;
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(t.WaitFor("Control-LeftShift-A to activate.")) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  EXPECT_EQ(t.Model().KittyStackDepth(), 0) << "not asked for while relaying";
  auto barUp = [&] { return t.Row(25).find("Num Trap 2.00") != std::string::npos; };
  for (int round = 0; round < 2; ++round) {
    t.Send("\x1b[97;6u");
    ASSERT_TRUE(t.WaitUntil(barUp)) << t.Dump();
    ASSERT_TRUE(t.WaitUntil([&] { return t.Model().GetModes().kittyKeyFlags == 1; }))
        << "disambiguate asked for while the bar is up";
    // Esc; then a keypad 0 (a number typed: no screen number) and Esc for its field
    t.Send(round == 0 ? "\x1b[27u" : "\x1b[57399u\x1b[27u");
    ASSERT_TRUE(t.WaitUntil([&] { return !barUp(); })) << t.Dump();
    ASSERT_TRUE(t.WaitUntil([&] { return t.Model().KittyStackDepth() == 0; })) << "popped again";
    EXPECT_EQ(t.Model().GetModes().kittyKeyFlags, 0);
  }
  t.Shell("echo K''DONE");
  ASSERT_TRUE(t.WaitFor("KDONE")) << t.Dump();
  for (int r = 1; r <= 25; ++r) {
    if (t.Row(r).find("echo K") != std::string::npos) {
      EXPECT_EQ(t.Row(r), "$ echo K''DONE") << "nothing for the child";
    }
  }
}

}  // namespace
}  // namespace faults
