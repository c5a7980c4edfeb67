// Resize storms under mixed output (colours, wide characters, a scroll
// region), with and without the bar up: on our own pseudo-terminal, since
// tmux itself does not survive them. numtrap stays, the shell gets the last
// size, the bar works and nothing of it is left.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

TEST(ResizeStorm, UnderMixedOutputWithAndWithoutTheBar) {
  e2e::Workspace ws;
  PtyTerminal t;
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(t.WaitFor("Control-LeftShift-A to activate.")) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  t.Shell("while :; do printf '\\033[3;20r\\033[1;3%dm\\344\\270\\255 313-555-01%02d \\033[0m\\033[r x\\n' "
          "$((RANDOM % 8)) $((RANDOM % 100)); done");
  std::uint32_t x = 2463534242u;
  auto next = [&](int n) {
    x ^= x << 13; x ^= x >> 17; x ^= x << 5;
    return int(x % std::uint32_t(n));
  };
  for (int i = 0; i < 300; ++i) {
    t.Resize(1 + next(60), 1 + next(160));
    if (i % 50 == 25) t.Send("\x1b[97;6u");  // the bar up for a while, then Esc
    if (i % 50 == 40) t.Send("\x1b");
    t.Pump(next(3));
  }
  t.Send("\x1b");
  t.Resize(25, 80);
  t.Send("\x03");
  t.Pump(200);
  t.Shell("clear; stty size | sed s/^/SIZE=/");
  ASSERT_TRUE(t.WaitFor("SIZE=25 80")) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  t.Send("\x1b[97;6u");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(25).find("Num Trap 2.00") != std::string::npos; })) << t.Dump();
  t.Send("\x1b");
  ASSERT_TRUE(t.WaitUntil([&] { return !t.Shows("Num Trap 2.00"); })) << t.Dump();
  t.Shell("exit");
  ASSERT_TRUE(t.WaitExit()) << t.Dump();
  EXPECT_TRUE(WIFEXITED(t.Status())) << std::hex << t.Status();
}

}  // namespace
}  // namespace faults
