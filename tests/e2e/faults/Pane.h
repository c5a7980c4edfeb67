// Fault and load tests of the real binaries: numtrap in a tmux pane of its
// own (a -L socket per test), started through a wrapper that records the
// terminal settings before and after and numtrap's exit status. Every wait
// is a poll with a time limit.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/Tmux.h"

namespace faults {

using e2e::BuildDir;
using e2e::FileSize;
using e2e::ReadFile;
using e2e::RunProgram;
using e2e::WaitUntil;
using e2e::WriteFile;

inline constexpr int LimitMs = e2e::WaitLimitMs;
inline const std::string HotKey = "\x1b[97;6u";  // Ctrl+Shift+A, CSI u form

class Pane : public e2e::Tmux {
 public:
  using Tmux::Tmux;

  // Runs numtrap ARGS in dir with /bin/sh as its shell (prompt "$ ").
  // dir/STTY.BEFORE, dir/STTY.AFTER and dir/EXIT record the terminal and the
  // exit status around it; the pane then stays alive (its terminal state can
  // still be read).
  // before: shell commands run first in the same shell (a ulimit, say).
  void StartNumtrap(const std::string& dir, const std::string& args, const std::string& before = "");

  void Shell(const std::string& command) const { Type(command); Keys({"Enter"}); }
  pid_t PanePid() const;
};

// numtrap loaded over a fresh workspace holding NUMTRAP.DAT, DETROIT.DAT and
// the sample screen SCREEN.TXT.
class FaultTest : public ::testing::Test {
 protected:
  FaultTest();
  ~FaultTest() override;

  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Load(const std::string& args = "LIST.TXT 313 DETROIT.DAT", int rows = 25, int cols = 80,
            const std::string& before = "");
  bool WaitPrompt() const;
  void ShowNumbers();
  bool BarUp() const;
  void PopUp();
  void Close();
  // numtrap has ended: its exit status, and whether the terminal is as before.
  bool WaitExited();
  std::string ExitText() const { return ReadFile(Path("EXIT")); }
  ::testing::AssertionResult TerminalRestored() const;
  pid_t HostPid() const;   // numtrap, the pane wrapper's child
  pid_t ShellPid();        // the shell numtrap runs, from its own $$
  std::vector<std::string> LogLines(const std::string& name = "LIST.TXT") const;

  e2e::Workspace ws;
  std::string dir = ws.Dir();
  std::unique_ptr<Pane> pane;
};

}  // namespace faults
