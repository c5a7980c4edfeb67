// Every way numtrap ends gives the terminal back as it was before the load,
// whatever modes the child left on: checked on our own pseudo-terminal, whose
// screen model sees every mode, after each exit path of one table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <ostream>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

using termmodel::ScreenModel;

// A full-screen child's modes: alternate screen, scroll region, hidden
// cursor, keypad and cursor keys, mouse with SGR reports, focus and paste
// reports, modifyOtherKeys, a kitty push, insert and origin mode, a pen.
const std::string ChildModes =
    "printf '\\033[?1049h\\033[5;10r\\033[?25l\\033=\\033[?1h\\033[?1000h\\033[?1006h"
    "\\033[?1004h\\033[?2004h\\033[>4;1m\\033[>1u\\033[4h\\033[?6h\\033[1;31;44m'";

// Origin mode is the last mode in ChildModes before the pen, so once it is on, the ones ahead of
// it have been handled too. The kitty value must be exactly the 1 that the child pushes.
bool ModesOn(const ScreenModel& m) {
  const termmodel::Modes& d = m.GetModes();
  return d.altScreen && d.origin && d.focusEvents && d.kittyKeyFlags == 1;
}

// One property of the restored terminal; what names it in the failure message. The lambdas capture
// nothing, which lets them convert to plain function pointers.
struct StateCheck {
  const char* what;
  bool (*ok)(const ScreenModel&);
};

// Evaluated after numtrap has ended. Apart from the charsets, each entry undoes something that
// ChildModes switches on, so a new mode there needs an entry here.
const StateCheck kChecks[] = {
    {"main screen", [](const ScreenModel& m) { return !m.GetModes().altScreen; }},
    {"cursor shown", [](const ScreenModel& m) { return m.GetCursor().visible; }},
    {"no scroll region",
     [](const ScreenModel& m) {
       // Rows count from 0 and bottom is inclusive: at 25 rows the full region is 0 to 24, while
       // the child's 5;10 would read 4 to 9.
       return m.GetScrollRegion().top == 0 && m.GetScrollRegion().bottom == m.Rows() - 1;
     }},
    {"no origin mode", [](const ScreenModel& m) { return !m.GetModes().origin; }},
    {"no insert mode", [](const ScreenModel& m) { return !m.GetModes().insert; }},
    {"no mouse", [](const ScreenModel& m) {
       // Tracking and report encoding are separate modes (1000 and 1006), so resetting one does
       // not clear the other.
       return m.GetModes().mouse == termmodel::MouseMode::None &&
              m.GetModes().mouseEncoding == termmodel::MouseEncoding::Default;
     }},
    {"no focus reports", [](const ScreenModel& m) { return !m.GetModes().focusEvents; }},
    {"no bracketed paste", [](const ScreenModel& m) { return !m.GetModes().bracketedPaste; }},
    {"normal keypad", [](const ScreenModel& m) { return !m.GetModes().appKeypad; }},
    {"normal cursor keys", [](const ScreenModel& m) { return !m.GetModes().appCursorKeys; }},
    {"no modifyOtherKeys", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 0; }},
    {"kitty flags popped",
     [](const ScreenModel& m) { return m.GetModes().kittyKeyFlags == 0 && m.KittyStackDepth() == 0; }},
    {"default pen", [](const ScreenModel& m) { return m.GetPen() == termmodel::Pen{}; }},
    {"ASCII charsets", [](const ScreenModel& m) { return m.GetCharsets() == termmodel::Charsets{}; }},
};

// Compares the four flag words and the control characters field by field; a memcmp of the whole
// struct would also take in padding and other fields.
bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// 97 is 'a'; the modifier is 1 plus a bit sum, here Shift 1 and Ctrl 4, giving 6.
const std::string HotKey = "\x1b[97;6u";

bool BarUp(PtyTerminal& t) { return t.Row(t.Rows()).find("Num Trap 2.00") != std::string::npos; }

// The child's modes on, the child still running.
void ModesThenWait(PtyTerminal& t) {
  // The sleep keeps the shell from exiting or prompting, so the modes are still on when the caller
  // acts.
  t.Shell(ChildModes + "; sleep 100");
  ASSERT_TRUE(t.WaitUntil([&] { return ModesOn(t.Model()); })) << t.Dump();
}

// A non-zero signal makes the test ignore code, which is why the signal entries leave it out.
struct ExitPath {
  const char* name;
  void (*end)(PtyTerminal&);
  int signal;  // numtrap dies of it; 0: exits with the shell's status
  int code = 0;
};

// A failed ASSERT in ModesThenWait returns only from that helper, so the signal is sent even then;
// the test stops later at HasFatalFailure.
void Kill(PtyTerminal& t, int sig) {
  ModesThenWait(t);
  ASSERT_EQ(kill(t.Pid(), sig), 0);
}

// SIGKILL could not be an entry: it cannot be caught, so the process gets no chance to restore
// anything.
const ExitPath kPaths[] = {
    {"EndOfShell", [](PtyTerminal& t) { t.Shell(ChildModes + "; exit 3"); }, 0, 3},
    {"AltXThenExit",
     [](PtyTerminal& t) {
       t.Send(HotKey);
       ASSERT_TRUE(t.WaitUntil([&] { return BarUp(t); })) << t.Dump();
       // Alt+X is ESC followed by x, sent in one write so that the ESC is not taken for a lone Esc
       // key.
       t.Send("\x1bx");
       ASSERT_TRUE(t.WaitFor("has been removed from memory")) << t.Dump();
       // The modes go on after the removal, so numtrap must still clean up when it is no longer
       // resident, and still pass on the shell's 5.
       t.Shell(ChildModes + "; exit 5");
     },
     0, 5},
    {"Terminate", [](PtyTerminal& t) { Kill(t, SIGTERM); }, SIGTERM},
    {"Hangup", [](PtyTerminal& t) { Kill(t, SIGHUP); }, SIGHUP},
    {"TerminateWithTheBarUp",
     [](PtyTerminal& t) {
       // The modes must be on before the bar comes up, so that the signal finds both to undo.
       ModesThenWait(t);
       t.Send(HotKey);
       ASSERT_TRUE(t.WaitUntil([&] { return BarUp(t); })) << t.Dump();
       ASSERT_EQ(kill(t.Pid(), SIGTERM), 0);
     },
     SIGTERM},
    {"Crash", [](PtyTerminal& t) { Kill(t, SIGSEGV); }, SIGSEGV},
    {"Abort", [](PtyTerminal& t) { Kill(t, SIGABRT); }, SIGABRT},
    {"User1", [](PtyTerminal& t) { Kill(t, SIGUSR1); }, SIGUSR1},
    {"User2", [](PtyTerminal& t) { Kill(t, SIGUSR2); }, SIGUSR2},
    {"Alarm", [](PtyTerminal& t) { Kill(t, SIGALRM); }, SIGALRM},
    {"CpuLimit", [](PtyTerminal& t) { Kill(t, SIGXCPU); }, SIGXCPU},
    {"BadSystemCall", [](PtyTerminal& t) { Kill(t, SIGSYS); }, SIGSYS},
    {"Trap", [](PtyTerminal& t) { Kill(t, SIGTRAP); }, SIGTRAP},
    {"PowerFailure", [](PtyTerminal& t) { Kill(t, SIGPWR); }, SIGPWR},
    {"VirtualAlarm", [](PtyTerminal& t) { Kill(t, SIGVTALRM); }, SIGVTALRM},
    {"Profiling", [](PtyTerminal& t) { Kill(t, SIGPROF); }, SIGPROF},
};

// googletest finds this by argument-dependent lookup; without it a parameter would be printed as
// raw bytes.
void PrintTo(const ExitPath& p, std::ostream* os) { *os << p.name; }

class TerminalState : public ::testing::TestWithParam<ExitPath> {};

TEST_P(TerminalState, GivenBackAsBeforeTheLoad) {
  const ExitPath& path = GetParam();
  e2e::Workspace ws;
  PtyTerminal t;
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(t.WaitFor("Control-LeftShift-A to activate.")) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  path.end(t);
  // A fatal failure inside path.end does not leave this function by itself; going on would wait
  // for an exit that may never come.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(t.WaitExit()) << t.Dump();
  // The raw wait status separates a death by signal from an exit with 128 + n, which a shell's $?
  // would not.
  if (path.signal) {
    EXPECT_TRUE(WIFSIGNALED(t.Status()) && WTERMSIG(t.Status()) == path.signal)
        << "status " << std::hex << t.Status();
  } else {
    EXPECT_TRUE(WIFEXITED(t.Status()) && WEXITSTATUS(t.Status()) == path.code)
        << "status " << std::hex << t.Status();
  }
  // Valid only after WaitExit, whose final read puts numtrap's last output into the model.
  for (const StateCheck& c : kChecks) EXPECT_TRUE(c.ok(t.Model())) << c.what;
  // The settings were first read in the constructor, before Start, and can still be read now
  // because PtyTerminal keeps the slave side open.
  EXPECT_TRUE(SameMode(t.ModeBefore(), t.ModeNow())) << "termios";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ExitPaths, TerminalState, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<ExitPath>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace faults
