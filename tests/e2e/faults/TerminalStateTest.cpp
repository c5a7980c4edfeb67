// Every way numtrap ends gives the terminal back as it was before the load,
// whatever modes the child left on: checked on our own pseudo-terminal, whose
// screen model sees every mode, after each exit path of one table for each
// child of another.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

using termmodel::ScreenModel;

// What the child leaves in force, and how the test sees that it is.
struct ChildSetup {
  const char* name;
  std::string command;
  bool (*on)(const ScreenModel&);
  bool barOpens;  // the bar can come up over it
};

const ChildSetup kSetups[] = {
    // A full-screen child's modes: alternate screen, scroll region, hidden
    // cursor, keypad and cursor keys, mouse with SGR reports, focus and paste
    // reports, modifyOtherKeys, a kitty push, insert and origin mode, a pen.
    {"Modes",
     "printf '\\033[?1049h\\033[5;10r\\033[?25l\\033=\\033[?1h\\033[?1000h\\033[?1006h"
     "\\033[?1004h\\033[?2004h\\033[>4;1m\\033[>1u\\033[4h\\033[?6h\\033[1;31;44m'",
     [](const ScreenModel& m) {
       const termmodel::Modes& d = m.GetModes();
       return d.altScreen && d.origin && d.focusEvents && d.kittyKeyFlags == 1;
     },
     true},
    // kitty flags set and pushed on the main screen, pushed again on the
    // alternate one: each screen's stack is popped on its own
    {"KittyOnBothScreens", "printf '\\033[=5u\\033[>1u\\033[?1049h\\033[>1u'",
     [](const ScreenModel& m) { return m.GetModes().altScreen && m.KittyKeys(false).depth == 1; }, true},
    // a string left open: the terminal would take what follows into it
    {"OpenString", "printf '\\033[?1049h\\033[?1000h\\033[?25l\\033Pq#0'",
     [](const ScreenModel& m) { return m.GetModes().altScreen && m.InString(); }, false},
};

// One property of the restored terminal; what names it in the failure message. The lambdas capture
// nothing, which lets them convert to plain function pointers.
struct StateCheck {
  const char* what;
  bool (*ok)(const ScreenModel&);
};

const StateCheck kChecks[] = {
    {"main screen", [](const ScreenModel& m) { return !m.GetModes().altScreen; }},
    {"cursor shown", [](const ScreenModel& m) { return m.GetCursor().visible; }},
    {"no scroll region",
     [](const ScreenModel& m) {
       return m.GetScrollRegion().top == 0 && m.GetScrollRegion().bottom == m.Rows() - 1;
     }},
    {"no origin mode", [](const ScreenModel& m) { return !m.GetModes().origin; }},
    {"no insert mode", [](const ScreenModel& m) { return !m.GetModes().insert; }},
    {"no mouse", [](const ScreenModel& m) {
       return m.GetModes().mouse == termmodel::MouseMode::None &&
              m.GetModes().mouseEncoding == termmodel::MouseEncoding::Default;
     }},
    {"no focus reports", [](const ScreenModel& m) { return !m.GetModes().focusEvents; }},
    {"no bracketed paste", [](const ScreenModel& m) { return !m.GetModes().bracketedPaste; }},
    {"normal keypad", [](const ScreenModel& m) { return !m.GetModes().appKeypad; }},
    {"normal cursor keys", [](const ScreenModel& m) { return !m.GetModes().appCursorKeys; }},
    {"no modifyOtherKeys", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 0; }},
    {"kitty flags popped on both screens",
     [](const ScreenModel& m) {
       for (bool alt : {false, true}) {
         const termmodel::KittyKeyStack k = m.KittyKeys(alt);
         if (k.flags || k.depth) return false;
       }
       return true;
     }},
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

// The terminal as tmux sees the output, where a string ends only at ST (or
// BEL for OSC), whatever comes before: strings and their contents dropped.
std::string StringsEndAtSt(const std::string& out) {
  std::string kept;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool opens = out[i] == '\x1b' && i + 1 < out.size() && std::strchr("P]X^_", out[i + 1]);
    if (!opens) {
      kept += out[i];
      continue;
    }
    const bool osc = out[i + 1] == ']';
    for (i += 2; i < out.size(); ++i) {
      if (osc && out[i] == '\a') break;
      if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '\\') {
        ++i;
        break;
      }
    }
  }
  return kept;
}

struct ExitPath {
  const char* name;
  void (*end)(PtyTerminal&, const ChildSetup&);
  int signal;  // numtrap dies of it; 0: exits with the shell's status
  int code = 0;
};

// The child's modes on, the child still running.
void ModesThenWait(PtyTerminal& t, const ChildSetup& c) {
  t.Shell(c.command + "; sleep 100");
  ASSERT_TRUE(t.WaitUntil([&] { return c.on(t.Model()); })) << t.Dump();
}

void Kill(PtyTerminal& t, const ChildSetup& c, int sig) {
  ModesThenWait(t, c);
  ASSERT_EQ(kill(t.Pid(), sig), 0);
}

#define KILLED_BY(sig) [](PtyTerminal& t, const ChildSetup& c) { Kill(t, c, sig); }, sig

const ExitPath kPaths[] = {
    {"EndOfShell", [](PtyTerminal& t, const ChildSetup& c) { t.Shell(c.command + "; exit 3"); }, 0, 3},
    {"AltXThenExit",
     [](PtyTerminal& t, const ChildSetup& c) {
       t.Send(HotKey);
       ASSERT_TRUE(t.WaitUntil([&] { return BarUp(t); })) << t.Dump();
       t.Send("\x1bx");
       ASSERT_TRUE(t.WaitFor("has been removed from memory")) << t.Dump();
       t.Shell(c.command + "; exit 5");
     },
     0, 5},
    {"Terminate", KILLED_BY(SIGTERM)},
    {"Hangup", KILLED_BY(SIGHUP)},
    {"TerminateWithTheBarUp",
     [](PtyTerminal& t, const ChildSetup& c) {
       ModesThenWait(t, c);
       t.Send(HotKey);
       // over an open string the bar is refused: the hot key is all there is
       if (c.barOpens) {
         ASSERT_TRUE(t.WaitUntil([&] { return BarUp(t); })) << t.Dump();
       }
       ASSERT_EQ(kill(t.Pid(), SIGTERM), 0);
     },
     SIGTERM},
    {"Crash", KILLED_BY(SIGSEGV)},
    {"Abort", KILLED_BY(SIGABRT)},
    {"User1", KILLED_BY(SIGUSR1)},
    {"User2", KILLED_BY(SIGUSR2)},
    {"Alarm", KILLED_BY(SIGALRM)},
    {"CpuLimit", KILLED_BY(SIGXCPU)},
    {"BadSystemCall", KILLED_BY(SIGSYS)},
    {"Trap", KILLED_BY(SIGTRAP)},
    {"PowerFailure", KILLED_BY(SIGPWR)},
    {"VirtualAlarm", KILLED_BY(SIGVTALRM)},
    {"Profiling", KILLED_BY(SIGPROF)},
};

void PrintTo(const ExitPath& p, std::ostream* os) { *os << p.name; }
void PrintTo(const ChildSetup& c, std::ostream* os) { *os << c.name; }

using Case = std::tuple<ExitPath, ChildSetup>;
class TerminalState : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalState, GivenBackAsBeforeTheLoad) {
  const auto& [path, setup] = GetParam();
  e2e::Workspace ws;
  PtyTerminal t;
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(t.WaitFor("Control-LeftShift-A to activate.")) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  path.end(t, setup);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(t.WaitExit()) << t.Dump();
  if (path.signal) {
    EXPECT_TRUE(WIFSIGNALED(t.Status()) && WTERMSIG(t.Status()) == path.signal)
        << "status " << std::hex << t.Status();
  } else {
    EXPECT_TRUE(WIFEXITED(t.Status()) && WEXITSTATUS(t.Status()) == path.code)
        << "status " << std::hex << t.Status();
  }
  // as our model sees the output, and as a terminal that ends strings only at ST
  ScreenModel strict(t.Model().Rows(), 80);
  strict.Feed(StringsEndAtSt(t.Output()));
  for (const ScreenModel* m : {&t.Model(), static_cast<const ScreenModel*>(&strict)})
    for (const StateCheck& c : kChecks)
      EXPECT_TRUE(c.ok(*m)) << c.what << (m == &strict ? " (strings ended at ST only)" : "");
  EXPECT_TRUE(SameMode(t.ModeBefore(), t.ModeNow())) << "termios";
}

INSTANTIATE_TEST_SUITE_P(ExitPaths, TerminalState,
                         ::testing::Combine(::testing::ValuesIn(kPaths), ::testing::ValuesIn(kSetups)),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

}  // namespace
}  // namespace faults
