// Fault and load tests of the real binaries: numtrap in a tmux pane of its
// own (a -L socket per test), started through a wrapper that records the
// terminal settings before and after and numtrap's exit status. Every wait
// is a poll with a time limit.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace faults {

inline constexpr int LimitMs = 20000;
inline const std::string HotKey = "\x1b[97;6u";  // Ctrl+Shift+A, CSI u form

std::string BuildDir();
std::string RunCommand(const std::vector<std::string>& argv, int* status = nullptr);
bool WaitUntil(const std::function<bool()>& cond, int limitMs = LimitMs);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
long FileSize(const std::string& path);  // -1 when missing

class Pane {
 public:
  Pane(int rows, int cols);
  ~Pane();
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  // Runs numtrap ARGS in dir with /bin/sh as its shell (prompt "$ ").
  // dir/STTY.BEFORE, dir/STTY.AFTER and dir/EXIT record the terminal and the
  // exit status around it; the pane then stays alive (its terminal state can
  // still be read).
  void StartNumtrap(const std::string& dir, const std::string& args);

  std::vector<std::string> Tm(std::vector<std::string> args) const;  // argv for tmux
  std::string TmOut(std::vector<std::string> args) const;
  std::string Format(const std::string& format) const;  // display -p

  void Keys(const std::vector<std::string>& keys) const;  // tmux key names
  void Type(const std::string& text) const;                // literal
  void Bytes(const std::string& bytes) const;              // raw (send-keys -H)
  void Shell(const std::string& command) const { Type(command); Keys({"Enter"}); }
  void Resize(int rows, int cols);
  // Everything the pane receives from now on goes to path (pipe-pane).
  void PipeTo(const std::string& path) const;
  void StopPipe() const;

  std::vector<std::string> Screen() const;
  std::string Row(int row) const;  // 1-based
  bool Shows(const std::string& text) const;
  bool WaitFor(const std::string& text, int limitMs = LimitMs) const;
  bool Dead() const;
  pid_t PanePid() const;
  std::string Dump() const;
  int Rows() const { return rows_; }

 private:
  std::string socket_, conf_;
  int rows_, cols_;
};

// numtrap loaded over a fresh workspace holding NUMTRAP.DAT, DETROIT.DAT and
// the sample screen NUMBERS.TXT.
class FaultTest : public ::testing::Test {
 protected:
  FaultTest();
  ~FaultTest() override;

  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Load(const std::string& args = "LIST.TXT 313 DETROIT.DAT", int rows = 25, int cols = 80);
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

  std::string dir;
  std::unique_ptr<Pane> pane;
};

}  // namespace faults
