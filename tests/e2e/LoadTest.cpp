// Loading: the banner, one copy per host, the exits.
#include <signal.h>

#include "tests/e2e/Fixture.h"
#include "tests/support/Programs.h"

namespace e2e {

TEST_F(Numtrap, BannerInItsColoursBelowAnEmptyLine) {
  Load();
  EXPECT_EQ(tm->Row(1), "");
  EXPECT_EQ(tm->Row(2).rfind("╔══", 0), 0u) << tm->Dump();
  EXPECT_EQ(tm->Row(3), "║ Num Trap 2.00                                ║");
  EXPECT_EQ(tm->Row(4), "║        Control-LeftShift-A to activate.      ║");
  EXPECT_EQ(tm->Row(5).rfind("╚══", 0), 0u);
  EXPECT_EQ(AttrAt(*tm, 2, 1), FrameColor);
  EXPECT_EQ(AttrAt(*tm, 3, 1), FrameColor);
  EXPECT_EQ(AttrAt(*tm, 3, 2), BarColor);
  EXPECT_EQ(AttrAt(*tm, 3, 47), BarColor);
  EXPECT_EQ(AttrAt(*tm, 3, 48), FrameColor);
  EXPECT_EQ(AttrAt(*tm, 6, 1), -1) << "the shell's prompt is in the terminal's own colours";
}

// A program before us left a scroll region and insert mode on: the host starts
// the terminal afresh, so that what it shows and the model agree.
TEST_F(Numtrap, TerminalLeftInOddModesStartsAfresh) {
  tm = std::make_unique<Tmux>(rows, 80);
  tm->Start(ws.Dir(), "printf '\\033[5;10r\\033[4h'; env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= HOME=" +
                          ws.Dir() + " " NUMTRAP_BUILD_DIR "/numtrap LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
  ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  Shell("seq 1 30");
  ASSERT_TRUE(tm->WaitForRow(24, "30")) << tm->Dump();
  EXPECT_EQ(tm->Row(1), "7") << tm->Dump();
  ShowNumbers();
  const auto before = tm->ScreenWithColours();
  PopUp();
  Close();
  EXPECT_EQ(WaitScreen(before), "");
}

TEST_F(Numtrap, SecondStartInsideTheHostIsRefused) {
  Load();
  Shell(NUMTRAP_BUILD_DIR "/numtrap; echo status=$?");
  ASSERT_TRUE(tm->WaitFor("status=0")) << tm->Dump();
  EXPECT_TRUE(tm->Shows("Num Trap 2.00  has already been loaded."));
  EXPECT_TRUE(tm->Shows("Hit Control-LeftShift-A to activate."));
}

TEST(NumtrapWithoutTerminal, InstallFailsWithTheMessage) {
  Workspace ws;
  int status = -1;
  std::string out = RunProgram({"sh", "-c",
                                "cd " + ws.Dir() + " && env -u NUMTRAP_SOCKET " NUMTRAP_BUILD_DIR
                                "/numtrap LIST.TXT 313 </dev/null 2>&1 >/dev/null | cat"},
                               &status);
  EXPECT_EQ(out, "Num Trap 2.00  Error:  TSR Init failed.\nnumtrap: standard input: not a terminal\n")
      << "on the error stream, the message first, then why";
  int direct = -1;
  RunProgram({"sh", "-c", "cd " + ws.Dir() + " && env -u NUMTRAP_SOCKET " NUMTRAP_BUILD_DIR
                          "/numtrap LIST.TXT 313 </dev/null >/dev/null 2>&1"},
             &direct);
  EXPECT_TRUE(WIFEXITED(direct) && WEXITSTATUS(direct) == 1) << direct;
}

// The terminal's settings before and after, and the exit status, written by
// the shell that started numtrap.
class NumtrapExit : public Numtrap {
 protected:
  void StartWrapped() {
    tm = std::make_unique<Tmux>(25, 80);
    // (the shell's "Terminated" for a numtrap ended by a signal goes nowhere)
    tm->Start(ws.Dir(), "stty -g >before; { env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' " +
                            std::string(NUMTRAP_BUILD_DIR) +
                            "/numtrap LIST.TXT 313; } 2>/dev/null; echo $? >status; stty -g >after; "
                            "printf '\\033[>4n' >/dev/null; sleep 600");
    ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
    ASSERT_TRUE(WaitPrompt());
  }
  bool Finished() {
    return WaitUntil([&] { return ws.Read("after").find('\n') != std::string::npos; });
  }
  // status as the shell outside reports it: 128 and the signal numtrap died of
  void ExpectRestored(const std::string& status = "0\n") {
    EXPECT_EQ(ws.Read("status"), status);
    EXPECT_FALSE(ws.Read("before").empty());
    EXPECT_EQ(ws.Read("before"), ws.Read("after"));
  }
};

TEST_F(NumtrapExit, ShellExitEndsWithItsStatusAndTheTerminalAsItWas) {
  StartWrapped();
  Shell("exit");
  ASSERT_TRUE(Finished()) << tm->Dump();
  ExpectRestored();
  ws.Write("status", "");
  ws.Write("after", "");
  StartWrapped();
  Shell("exit 7");
  ASSERT_TRUE(Finished()) << tm->Dump();
  ExpectRestored("7\n");
}

// Terminated while the bar is up: the screen is the child's again, no bar left.
TEST_F(NumtrapExit, TerminateWithTheBarUpTakesTheBarAway) {
  StartWrapped();
  ShowNumbers();
  const auto before = tm->ScreenWithColours();
  Shell("echo $$ >shellpid");
  ASSERT_TRUE(WaitUntil([&] { return ws.Read("shellpid").find('\n') != std::string::npos; }));
  ShowNumbers();
  std::string shellPid = ws.Read("shellpid");
  shellPid.pop_back();
  int host = std::atoi(RunProgram({support::FindProgram("ps"), "-o", "ppid=", "-p", shellPid}).c_str());
  ASSERT_GT(host, 1);
  PopUp();
  RunProgram({"kill", "-TERM", std::to_string(host)});
  ASSERT_TRUE(Finished()) << tm->Dump();
  ExpectRestored(std::to_string(128 + SIGTERM) + "\n");
  EXPECT_EQ(WaitScreen(before), "");
}

// A child's own key reporting, left on when numtrap ends (the child gone with
// it), is off again for the shell outside: Ctrl+Shift+A arrives there as a
// plain byte, not as an extended report.
TEST_F(Numtrap, KeyReportingOfAChildLeftOnIsOffAfterTheEnd) {
  for (const char* end : {"exit", "kill -TERM $PPID"}) {
    SCOPED_TRACE(end);
    tm = std::make_unique<Tmux>(rows, 80);
    tm->Start(ws.Dir(), "env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= " NUMTRAP_BUILD_DIR
                        "/numtrap LIST.TXT 313; clear; echo END''ED; od -c; sleep 600");
    ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
    ASSERT_TRUE(WaitPrompt());
    Shell(std::string("printf '\\033[>4;2m'; ") + end);
    ASSERT_TRUE(tm->WaitForRow(1, "ENDED")) << tm->Dump();
    tm->Keys({"C-S-a"});
    tm->Keys({"Enter"});
    tm->Keys({"C-d"});
    ASSERT_TRUE(tm->WaitFor("0000000")) << tm->Dump();
    EXPECT_FALSE(tm->Shows("033")) << tm->Dump();
    tm.reset();
  }
}

TEST_F(NumtrapExit, TerminateAndHangUpRestoreTheTerminal) {
  for (const char* sig : {"TERM", "HUP"}) {
    SCOPED_TRACE(sig);
    const int number = sig[0] == 'T' ? SIGTERM : SIGHUP;
    ws.Write("status", "");
    ws.Write("after", "");
    ws.Write("shellpid", "");
    StartWrapped();
    Shell("echo $$ >shellpid");
    ASSERT_TRUE(WaitUntil([&] { return ws.Read("shellpid").find('\n') != std::string::npos; }));
    // the host is the parent of the shell
    std::string shellPid = ws.Read("shellpid");
    shellPid.pop_back();
    int host = std::atoi(RunProgram({support::FindProgram("ps"), "-o", "ppid=", "-p", shellPid}).c_str());
    ASSERT_GT(host, 1);
    RunProgram({"kill", std::string("-") + sig, std::to_string(host)});
    ASSERT_TRUE(Finished()) << tm->Dump();
    ExpectRestored(std::to_string(128 + number) + "\n");
    tm.reset();
  }
}

}  // namespace e2e
