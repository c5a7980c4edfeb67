// The host's end by the child's death or a signal: the terminal is restored,
// the child is not left running; a signal ends the host of that signal.
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

// Signal 0 only probes. EPERM, or a zombie not yet collected, still counts as present, so callers
// poll this after the host's end.
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

class Signals : public FaultTest {};

TEST_F(Signals, ChildKilled) {
  Load();
  pid_t shell = ShellPid();
  ASSERT_GT(shell, 0) << pane->Dump();
  // The host passes the shell's death on as an exit status: 128 + 9 gives 137.
  ASSERT_EQ(kill(shell, SIGKILL), 0);
  ASSERT_TRUE(WaitExited()) << pane->Dump();
  EXPECT_EQ(ExitText(), std::to_string(128 + SIGKILL) + "\n") << "the shell's status";
  EXPECT_TRUE(TerminalRestored());
}

TEST_F(Signals, ChildKilledWhileTheBarIsUp) {
  Load();
  // Taken before the bar comes up, because the pid is asked of the shell itself at its prompt.
  pid_t shell = ShellPid();
  ShowNumbers();
  PopUp();
  ASSERT_EQ(kill(shell, SIGKILL), 0);
  pane->Keys({"Escape"});
  ASSERT_TRUE(WaitExited()) << pane->Dump();
  EXPECT_EQ(ExitText(), std::to_string(128 + SIGKILL) + "\n") << "the shell's status";
  EXPECT_TRUE(TerminalRestored());
}

TEST_F(Signals, HangupAndTerminateEndTheHostAndTheChild) {
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(strsignal(sig));
    // An EXIT file left by the first signal would be read as the result of the second.
    std::remove(Path("EXIT").c_str());
    Load();
    pid_t shell = ShellPid();
    pid_t host = HostPid();
    ASSERT_GT(shell, 0);
    ASSERT_GT(host, 0);
    ASSERT_EQ(kill(host, sig), 0);
    ASSERT_TRUE(WaitExited()) << pane->Dump();
    // 129 for SIGHUP, 143 for SIGTERM. The text is the same whether the host died of the signal or
    // exited with that number; TerminalStateTest.cpp tells the two apart.
    EXPECT_EQ(ExitText(), std::to_string(128 + sig) + "\n");
    EXPECT_TRUE(TerminalRestored());
    EXPECT_TRUE(WaitUntil([&] { return Gone(shell); })) << "the shell is still running";
    // Drops this round's pane before the next Load.
    pane.reset();
  }
}

TEST_F(Signals, TerminateWhileTheBarIsUp) {
  Load();
  pid_t shell = ShellPid();
  ShowNumbers();
  PopUp();
  // The signal goes to the host alone, so the shell's end below must be the result of the host's
  // own ending.
  ASSERT_EQ(kill(HostPid(), SIGTERM), 0);
  ASSERT_TRUE(WaitExited()) << pane->Dump();
  EXPECT_EQ(ExitText(), std::to_string(128 + SIGTERM) + "\n");
  EXPECT_TRUE(TerminalRestored());
  EXPECT_TRUE(WaitUntil([&] { return Gone(shell); }));
}

}  // namespace
}  // namespace faults
