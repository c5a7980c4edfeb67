/*
 * Runs numtrap in a tmux pane and gives the fault tests their steps and checks. Load makes the
 * pane and must come first, as the other steps use it. The command line it starts leaves its
 * results as files in the workspace, which WaitExited and TerminalRestored read. What is on the
 * screen is polled instead, so each key step returns once its effect shows or the wait has failed.
 */
#include "tests/e2e/faults/Pane.h"

#include <cstdlib>

namespace faults {

void Pane::StartNumtrap(const std::string& dir, const std::string& args, const std::string& before) {
  // EXIT is written under another name and moved last: once it exists it is complete, and
  // STTY.AFTER is already there. The closing sleep keeps the pane's process alive after numtrap
  // ends.
  Start(dir, before + (before.empty() ? "" : "; ") + "stty -g >STTY.BEFORE; env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= HOME='" + dir +
                 "' '" + BuildDir() + "/numtrap' " + args +
                 "; echo $? >EXIT.PART; stty -g >STTY.AFTER; mv EXIT.PART EXIT; exec sleep 600");
}

pid_t Pane::PanePid() const { return pid_t(std::atol(Format("#{pane_pid}").c_str())); }

// ---- FaultTest

FaultTest::FaultTest() = default;

// The pane goes first: its server has the workspace as working folder.
FaultTest::~FaultTest() { pane.reset(); }

void FaultTest::Load(const std::string& args, int rows, int cols, const std::string& before) {
  pane = std::make_unique<Pane>(rows, cols);
  pane->StartNumtrap(dir, args, before);
  ASSERT_TRUE(pane->WaitFor("Control-LeftShift-A to activate.")) << pane->Dump();
  ASSERT_TRUE(WaitPrompt()) << pane->Dump();
}

bool FaultTest::WaitPrompt() const {
  return WaitUntil([&] {
    auto s = pane->Screen();
    // From the bottom up, the first row with text decides: "$" alone is a waiting prompt, "$ cat"
    // is not.
    for (auto it = s.rbegin(); it != s.rend(); ++it)
      if (!it->empty()) return *it == "$";
    return false;
  });
}

void FaultTest::ShowNumbers() {
  pane->Shell("clear; cat SCREEN.TXT");
  ASSERT_TRUE(pane->WaitFor("use your default area code.")) << pane->Dump();
  ASSERT_TRUE(WaitPrompt()) << pane->Dump();
}

bool FaultTest::BarUp() const {
  return pane->Row(pane->Rows()).find("Num Trap 2.00") != std::string::npos;
}

void FaultTest::PopUp() {
  pane->Bytes(HotKey);
  ASSERT_TRUE(WaitUntil([&] { return BarUp(); })) << pane->Dump();
}

void FaultTest::Close() {
  pane->Keys({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return !BarUp(); })) << pane->Dump();
}

bool FaultTest::WaitExited() {
  return WaitUntil([&] { return FileSize(Path("EXIT")) > 0; });
}

::testing::AssertionResult FaultTest::TerminalRestored() const {
  const std::string before = ReadFile(Path("STTY.BEFORE")), after = ReadFile(Path("STTY.AFTER"));
  if (before != after) return ::testing::AssertionFailure() << "stty before " << before << " after " << after;
  // "0100" means main screen, cursor visible, insert mode off, cursor keys in normal mode.
  const std::string flags = pane->Format("#{alternate_on}#{cursor_flag}#{insert_flag}#{keypad_cursor_flag}");
  if (flags != "0100")
    return ::testing::AssertionFailure() << "alternate, cursor, insert, keypad flags " << flags;
  return ::testing::AssertionSuccess();
}

pid_t FaultTest::HostPid() const {
  // The kernel lists child pids separated by spaces; atol takes the first, and gives 0 for an
  // empty list.
  std::string kids = ReadFile("/proc/" + std::to_string(pane->PanePid()) + "/task/" +
                              std::to_string(pane->PanePid()) + "/children");
  return pid_t(std::atol(kids.c_str()));
}

pid_t FaultTest::ShellPid() {
  pane->Shell("echo SHELL-PID=$$.");
  pid_t pid = 0;
  WaitUntil([&] {
    for (const std::string& r : pane->Screen()) {
      std::size_t at = r.find("SHELL-PID=");
      // The typed command also shows "SHELL-PID=", so rows with "$$" are skipped. The closing dot
      // proves the number is whole; 10 is the length of "SHELL-PID=".
      if (at != std::string::npos && r.find('.', at) != std::string::npos && r.find("$$") == std::string::npos)
        pid = pid_t(std::atol(r.c_str() + at + 10));
    }
    return pid > 0;
  });
  return pid;
}

std::vector<std::string> FaultTest::LogLines(const std::string& name) const {
  std::vector<std::string> lines;
  std::string text = ReadFile(Path(name));
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // An unfinished last line is marked: "a\nb" gives "a" and "b<no line end>".
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

}  // namespace faults
