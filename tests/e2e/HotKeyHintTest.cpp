// The line after the banner where Ctrl+Shift+A cannot arrive: tmux without
// extended keys, GNU screen, a terminal that does not report the key.
#include "tests/e2e/Fixture.h"
#include "tests/support/Programs.h"

namespace e2e {
namespace {

const std::string TmuxOffHint = "Hot key here: Ctrl+\\  (Ctrl+Shift+A: tmux set -s extended-keys on; man numtrap)";
const std::string TmuxLevelOneHint = "Hot key here: Ctrl+\\  (tmux gets Ctrl+Shift+A as Ctrl+A; xterm fix: man numtrap)";
// tmux asks the outer terminal for modifyOtherKeys level 2
const std::string LevelTwo = "set -as terminal-overrides 'xterm*:Eneks=\\E[>4;2m'\n";
const std::string ScreenHint = "Hot key here: Ctrl+\\  (GNU screen takes Ctrl+Shift+A as its own Ctrl+A)";
const std::string TerminalHint = "Hot key here: Ctrl+\\  (this terminal does not report Ctrl+Shift+A)";

class HotKeyHint : public Numtrap {
 protected:
  std::string NumtrapCommand(const std::string& env = "") const {
    return "env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= HOME=" + ws.Dir() + " " + env + " " +
           BuildDir() + "/numtrap LIST.TXT 313 DETROIT.DAT";
  }
  void StartIn(bool extendedKeys, const std::string& command, const std::string& conf = "") {
    tm = std::make_unique<Tmux>(rows, 80, extendedKeys, conf);
    tm->Start(ws.Dir(), command);
    ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
    ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  }
  // The hint, then the shell, whose input and output are untouched by it.
  void ExpectHintThenShell(const std::string& hint) {
    EXPECT_EQ(tm->Row(6), hint) << tm->Dump();
    EXPECT_EQ(AttrAt(*tm, 6, 1), -1) << "in the terminal's own colours";
    EXPECT_EQ(tm->Row(7), "$") << tm->Dump();
    Shell("echo typed-ok");
    ASSERT_TRUE(tm->WaitForRow(8, "typed-ok")) << tm->Dump();
    EXPECT_EQ(tm->Row(7), "$ echo typed-ok") << "no answer of the terminal reached the shell";
  }
  // The fallback key works where the hint says it does.
  void ExpectFallbackOpensTheBar() {
    tm->Keys({"C-\\"});
    ASSERT_TRUE(WaitUntil([&] { return BarUp(); })) << tm->Dump();
    Close();
  }
};

TEST_F(HotKeyHint, TmuxWithoutExtendedKeysNamesTheFallbackAndTheSetting) {
  StartIn(false, NumtrapCommand());
  ExpectHintThenShell(TmuxOffHint);
  ExpectFallbackOpensTheBar();
}

// tmux 3.3 asks the terminal for modifyOtherKeys level 1 only, at which
// xterm sends Ctrl+Shift+A as Ctrl+A.
TEST_F(HotKeyHint, TmuxAskingForLevelOneNamesTheFallback) {
  StartIn(true, NumtrapCommand());
  ExpectHintThenShell(TmuxLevelOneHint);
  ExpectFallbackOpensTheBar();
}

TEST_F(HotKeyHint, NoneWhereTheKeyArrives) {
  StartIn(true, NumtrapCommand(), LevelTwo);
  EXPECT_EQ(tm->RowOf("Hot key here"), 0) << tm->Dump();
  EXPECT_EQ(tm->Row(6), "$");
}

TEST_F(HotKeyHint, TmuxEscapeTimeAboveTheLimitIsNamed) {
  StartIn(true, NumtrapCommand(), LevelTwo + "set -s escape-time 500\n");
  EXPECT_EQ(tm->Row(6), "Esc here: tmux holds it back 500 ms (tmux set -s escape-time 10)") << tm->Dump();
  EXPECT_EQ(tm->Row(7), "$");
}

TEST_F(HotKeyHint, GnuScreen) {
  ASSERT_FALSE(support::FindProgram("screen").empty());
  // screen of its own: no user settings, no start-up message, and it ends
  // with its window instead of detaching when tmux goes.
  ws.Write("screenrc", "startup_message off\nautodetach off\n");
  const std::string command = "mkdir -m 700 -p .screen && env -u TMUX SCREENDIR=" + ws.Dir() +
                              "/.screen screen -c " + ws.Path("screenrc") + " " + NumtrapCommand();
  StartIn(false, command);
  ExpectHintThenShell(ScreenHint);
}

// Outside tmux and screen the terminal is asked; tmux as the outer terminal
// answers the device attributes but not the modifyOtherKeys query.
TEST_F(HotKeyHint, TerminalThatDoesNotReportTheKey) {
  StartIn(true, "env -u TMUX TERM=xterm " + NumtrapCommand());
  ExpectHintThenShell(TerminalHint);
}

}  // namespace
}  // namespace e2e
