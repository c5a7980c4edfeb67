// NUMTRAP where users run it: in xterm, alone, through tmux and through GNU
// screen, with the keys pressed as X key events and the screen checked as
// pixels and as text.
#include <signal.h>

#include <memory>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/xterm/Xterm.h"
#include "tests/support/Programs.h"

namespace e2e {
namespace {

const std::string Bar = "F1-Help  Default Area:313";
const std::string TmuxOffHint =
    "Hot key here: Ctrl+\\  (Ctrl+Shift+A: tmux set -s extended-keys on; man numtrap)";
const std::string TmuxLevelOneHint =
    "Hot key here: Ctrl+\\  (tmux gets Ctrl+Shift+A as Ctrl+A; xterm fix: man numtrap)";
const std::string ScreenHint = "Hot key here: Ctrl+\\  (GNU screen takes Ctrl+Shift+A as its own Ctrl+A)";
const std::string EscHint = "Esc here: tmux holds it back 500 ms (tmux set -s escape-time 10)";
// What the documentation has users put in ~/.Xresources for tmux.
const std::string XtermTranslation =
    "XTerm*VT100.translations: #override Ctrl Shift <Key>a: string(0x1b) string(\"[27;6;65~\")\\n"
    "Ctrl Alt <Key>p: print-immediate()";
// The tier's own settings of tmux: no status line, so that the pane is the
// whole xterm.
const std::string TmuxQuiet = "set -g status off\n";

class RealXterm : public ::testing::Test {
 protected:
  Workspace ws;
  XServer x;
  std::unique_ptr<Xterm> term;
  bool tmux = false;

  void TearDown() override {
    // tmux's server outlives the xterm its client ran in; screen's should
    // not (autodetach off), but is ended by its id if it does
    std::string pid = tmux ? RunProgram(TmuxArgs({"display", "-p", "#{pid}"})) : "";
    term.reset();
    if (int p = std::atoi(pid.c_str()); p > 0) {
      RunProgram(TmuxArgs({"kill-server"}));
      if (!WaitUntil([&] { return kill(p, 0) != 0; }, 5000)) kill(p, SIGKILL);
    }
    // screen's sockets are named PID.tty.host
    const std::string sockets = RunProgram({"ls", ws.Path(".screen")});
    for (std::size_t at = 0; at < sockets.size();) {
      const int p = std::atoi(sockets.c_str() + at);
      if (p > 0 && !WaitUntil([&] { return kill(p, 0) != 0; }, 5000)) kill(p, SIGKILL);
      const std::size_t end = sockets.find('\n', at);
      at = end == std::string::npos ? sockets.size() : end + 1;
    }
  }

  std::vector<std::string> TmuxArgs(std::vector<std::string> args) const {
    std::vector<std::string> argv = {"env", "TMUX_TMPDIR=" + ws.Dir(), "tmux", "-L", "tier"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  std::string Numtrap() const {
    return "env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= HOME=" + ws.Dir() + " " + BuildDir() +
           "/numtrap LIST.TXT 313 DETROIT.DAT";
  }

  // xterm running command (neither tmux nor screen of the test's own around).
  void Start(const std::string& command, const std::vector<std::string>& resources = {}) {
    ASSERT_TRUE(x.Up()) << "Xvfb did not start";
    term = std::make_unique<Xterm>(x, ws.Dir(), "env -u TMUX -u STY " + command, resources);
    ASSERT_TRUE(term->Ready()) << "xterm did not come up with the focus";
    ASSERT_TRUE(term->WaitFor("Control-LeftShift-A to activate.")) << term->Dump();
    ASSERT_TRUE(WaitPrompt()) << term->Dump();
  }

  void StartInTmux(const std::string& conf, const std::vector<std::string>& resources = {}) {
    ASSERT_FALSE(support::FindProgram("tmux").empty());
    ws.Write("tmux.conf", conf);
    tmux = true;
    Start("TMUX_TMPDIR=" + ws.Dir() + " tmux -L tier -f " + ws.Path("tmux.conf") + " new-session \"" +
              Numtrap() + "\"",
          resources);
  }

  bool WaitPrompt() const {
    return WaitUntil([&] {
      for (const std::string& row : term->Text())
        if (row == "$") return true;
      return false;
    });
  }

  void Shell(const std::string& command) const {
    term->Type(command);
    term->Keys({"Return"});
  }

  void ShowNumbers() const {
    Shell("clear; cat SCREEN.TXT");
    ASSERT_TRUE(term->WaitForRow(20, "use your default area code.")) << term->Dump();
    ASSERT_TRUE(WaitPrompt()) << term->Dump();
  }

  // The hot key opens the bar; Esc closes it and every pixel is as before.
  void ExpectBarAndPixelsBack(const std::string& hotKey) const {
    const auto before = term->StillPixels();
    ASSERT_FALSE(before.empty()) << "no screenshot";
    term->Keys({hotKey});
    ASSERT_TRUE(term->WaitFor(Bar)) << hotKey << "\n" << term->Dump();
    EXPECT_NE(PixelDifference(before, x.Pixels()), "") << "the bar is to be seen";
    term->Keys({"Escape"});
    EXPECT_EQ(term->WaitPixels(before), "") << "after " << hotKey << " and Esc\n" << term->Dump();
  }

  // The hot key reaches the shell instead (the tty's kill key then drops it).
  void ExpectNoBar(const std::string& hotKey) const {
    term->Keys({hotKey, "ctrl+u"});
    Shell("echo after-the-''key");
    ASSERT_TRUE(term->WaitFor("after-the-key")) << term->Dump();
    EXPECT_EQ(term->RowOf(Bar), 0) << term->Dump();
  }

  std::string Log() const { return ws.Read("LIST.TXT"); }
};

TEST_F(RealXterm, BothHotKeysOpenTheBarAndEscGivesEveryPixelBack) {
  Start(Numtrap());
  EXPECT_EQ(term->Row(6), "$") << "no hint line where Ctrl+Shift+A arrives\n" << term->Dump();
  ShowNumbers();
  ExpectBarAndPixelsBack("ctrl+shift+a");
  ExpectBarAndPixelsBack("ctrl+backslash");
}

TEST_F(RealXterm, ScreenOfVimAndLessGivenBackPixelForPixel) {
  Start(Numtrap());
  ASSERT_FALSE(support::FindProgram("vim").empty());
  ASSERT_FALSE(support::FindProgram("less").empty());
  struct Program {
    const char *command, *shows, *quit;
  } programs[] = {
      {"vim -u NONE -i NONE -N SCREEN.TXT", "\"SCREEN.TXT\"", ":q!"},
      {"less SCREEN.TXT", "SCREEN.TXT (END)", "q"},
  };
  for (const Program& p : programs) {
    Shell(p.command);
    ASSERT_TRUE(term->WaitFor(p.shows)) << p.command << "\n" << term->Dump();
    ExpectBarAndPixelsBack("ctrl+shift+a");
    term->Type(p.quit);
    if (std::string(p.quit).size() > 1) term->Keys({"Return"});
    ASSERT_TRUE(WaitPrompt()) << p.command << "\n" << term->Dump();
  }
}

// With extended keys on and xterm sending Ctrl+Shift+A in its extended form
// (the documented set-up) the key arrives; NUMTRAP cannot see xterm's
// resources, so the line naming the fix stays.
TEST_F(RealXterm, TmuxWithExtendedKeysAndXtermTranslationDeliversCtrlShiftA) {
  StartInTmux(TmuxQuiet + "set -s extended-keys on\nset -s escape-time 10\n", {XtermTranslation});
  EXPECT_EQ(term->Row(6), TmuxLevelOneHint) << term->Dump();
  ShowNumbers();
  ExpectBarAndPixelsBack("ctrl+shift+a");
  ExpectBarAndPixelsBack("ctrl+backslash");
}

// Extended keys alone: tmux 3.3a asks xterm for modifyOtherKeys level 1, at
// which xterm sends Ctrl+Shift+A as Ctrl+A. The line says so; Ctrl+\ works.
TEST_F(RealXterm, TmuxWithExtendedKeysAloneGetsCtrlAAndTheLineSaysSo) {
  StartInTmux(TmuxQuiet + "set -s extended-keys on\nset -s escape-time 10\n");
  EXPECT_EQ(term->Row(6), TmuxLevelOneHint) << term->Dump();
  ShowNumbers();
  ExpectNoBar("ctrl+shift+a");
  ExpectBarAndPixelsBack("ctrl+backslash");
}

// tmux as it comes: no extended keys, a status line, an escape-time of 500.
TEST_F(RealXterm, TmuxAsItComesNamesCtrlBackslashAndTheEscapeTime) {
  StartInTmux("");
  EXPECT_EQ(term->Row(6), TmuxOffHint) << term->Dump();
  EXPECT_EQ(term->Row(7), EscHint) << term->Dump();
  ExpectNoBar("ctrl+shift+a");
  term->Keys({"ctrl+backslash"});
  ASSERT_TRUE(term->WaitFor(Bar)) << term->Dump();
  term->Keys({"Escape"});
  EXPECT_TRUE(term->WaitGone(Bar)) << term->Dump();
}

TEST_F(RealXterm, GnuScreenNamesCtrlBackslashWhichOpensTheBar) {
  ASSERT_FALSE(support::FindProgram("screen").empty());
  ws.Write("screenrc", "startup_message off\nautodetach off\n");
  Start("mkdir -m 700 -p .screen && SCREENDIR=" + ws.Dir() + "/.screen screen -c " + ws.Path("screenrc") +
        " " + Numtrap());
  EXPECT_EQ(term->Row(6), ScreenHint) << term->Dump();
  ShowNumbers();
  ExpectBarAndPixelsBack("ctrl+backslash");
}

// Esc, then a command typed at once: tmux passes the Esc and the first
// letter as one Alt key. The bar closes, nothing is logged, the shell runs
// the command.
TEST_F(RealXterm, EscThenTypingInTmuxAtEscapeTime500) {
  StartInTmux(TmuxQuiet + "set -s escape-time 500\n");
  ShowNumbers();
  const std::string logBefore = Log();
  term->Keys({"ctrl+backslash"});
  ASSERT_TRUE(term->WaitFor(Bar)) << term->Dump();
  term->Xdotool({"key", "Escape", "type", "--delay", "20", "echo typed-''ok\n"});
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& row : term->Text())
      if (row == "typed-ok") return true;
    return false;
  })) << term->Dump();
  EXPECT_EQ(term->RowOf(Bar), 0) << term->Dump();
  EXPECT_EQ(Log(), logBefore) << "nothing logged";
}

// make demo's line names the keys that work here, and no hint follows it.
TEST_F(RealXterm, DemoNamesCtrlShiftAWhereItArrives) {
  ASSERT_TRUE(x.Up()) << "Xvfb did not start";
  ws.Write("shrc", "PS1='$ '\n");
  term = std::make_unique<Xterm>(x, ws.Dir(),
                                 "env -u TMUX -u STY -u NUMTRAP_SOCKET NUMTRAP_DEMO_DIR=" + ws.Path("demo") +
                                     " SHELL=/bin/sh ENV=" + ws.Path("shrc") + " HOME=" + ws.Dir() + " " +
                                     NUMTRAP_SOURCE_DIR + "/scripts/demo.sh " + BuildDir());
  ASSERT_TRUE(term->Ready()) << "xterm did not come up with the focus";
  ASSERT_TRUE(term->WaitFor("pops up NUMTRAP")) << term->Dump();
  const int row = term->RowOf("pops up NUMTRAP");
  EXPECT_EQ(term->Row(row), " Ctrl+Shift+A (or Ctrl+\\) pops up NUMTRAP, Esc closes it, Alt-X unloads it.");
  EXPECT_EQ(term->Row(row + 1).rfind("The numbers you save go to ", 0), 0u) << term->Dump();
  ASSERT_TRUE(WaitPrompt()) << term->Dump();
  ExpectBarAndPixelsBack("ctrl+shift+a");
}

}  // namespace
}  // namespace e2e
