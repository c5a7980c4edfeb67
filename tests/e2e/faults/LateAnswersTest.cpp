// The terminal's answers to the hot-key hint's queries never become the
// shell's input, however late they come and however long they are; the
// shell's prompt does not wait for them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

const std::string TerminalHint = "Hot key here: Ctrl+\\  (this terminal does not report Ctrl+Shift+A)";

struct Case {
  const char* name;
  int delayMs;          // after the queries arrived
  std::string answers;  // what the terminal sends then
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LateAnswers : public ::testing::TestWithParam<Case> {};

TEST_P(LateAnswers, NeverReachTheShell) {
  e2e::Workspace ws;
  PtyTerminal t;
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Output().find("\x1b[c") != std::string::npos; })) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << "the prompt does not wait for the answers\n" << t.Dump();
  t.Pump(GetParam().delayMs);
  t.Send(GetParam().answers);
  t.Shell("echo typed''ok");
  ASSERT_TRUE(t.WaitUntil([&] {
    for (int r = 1; r <= t.Rows(); ++r)
      if (t.Row(r) == "typedok") return true;
    return false;
  })) << t.Dump();
  for (int r = 1; r <= t.Rows(); ++r) {
    EXPECT_EQ(t.Row(r).find("not found"), std::string::npos) << t.Dump();
    if (t.Row(r).find("echo typed") != std::string::npos) {
      EXPECT_EQ(t.Row(r), "$ echo typed''ok") << t.Dump();
    }
  }
  EXPECT_TRUE(t.Shows(TerminalHint)) << "decided without the answers\n" << t.Dump();
  EXPECT_EQ(t.Row(6), TerminalHint) << "after the banner, above the prompt\n" << t.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, LateAnswers,
    ::testing::Values(Case{"DeviceAttributesAfter300ms", 300, "\x1b[?62;22c"},
                      Case{"AllThreeAfter600ms", 600, "\x1b[>4;0m\x1bP>|slowterm 1\x1b\\\x1b[?64;1;2c"},
                      Case{"LongUnterminatedVersion", 50,
                           "\x1bP>|" + std::string(1024, 'v') + "\x1b[?62;22c"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace faults

namespace faults {
namespace {

// Inside tmux the hint asks tmux for its options; a tmux slow to answer (a
// server busy or stopped) holds neither the prompt nor the line back: here
// it answers only once the prompt is there, and its answer still counts.
TEST(SlowTmux, NeitherThePromptNorItsAnswerIsLost) {
  e2e::Workspace ws;
  ASSERT_EQ(mkdir(ws.Path("bin").c_str(), 0755), 0);
  ws.Write("bin/tmux", "#!/bin/sh\nwhile [ ! -e " + ws.Path("prompt-seen") + " ]; do sleep 0.02; done\n"
                       "echo 'extended-keys on'\necho 'escape-time 500'\n"
                       "echo 'terminal-overrides[0] \"xterm*:Eneks=\\\\E[>4;2m\"'\n");
  ASSERT_EQ(chmod(ws.Path("bin/tmux").c_str(), 0755), 0);
  const char* path = std::getenv("PATH");
  PtyTerminal t;
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT",
          {"TMUX=/tmp/none/default,1,0", "PATH=" + ws.Path("bin") + ":" + (path ? path : "/usr/bin:/bin")});
  ASSERT_TRUE(t.WaitPrompt()) << "the prompt does not wait for tmux\n" << t.Dump();
  ws.Write("prompt-seen", "");
  ASSERT_TRUE(t.WaitFor("Esc here: tmux holds it back 500 ms")) << "tmux's late answer counts\n" << t.Dump();
  EXPECT_EQ(t.Row(6), "Esc here: tmux holds it back 500 ms (tmux set -s escape-time 10)") << t.Dump();
  EXPECT_FALSE(t.Shows("Hot key here")) << "extended keys at level 2: the key arrives\n" << t.Dump();
  t.Shell("echo typed''ok");
  ASSERT_TRUE(t.WaitFor("typedok")) << t.Dump();
}

}  // namespace
}  // namespace faults
