// The real binaries in a tmux pane of their own: keys in with send-keys, the
// screen out with capture-pane. Every wait is a poll with a time limit.
// Shared by the end-to-end tests and the fault tests under faults/.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace e2e {

inline constexpr int WaitLimitMs = 20000;

// The build folder: NUMTRAP_BUILD_DIR from the environment, else as configured.
std::string BuildDir();

// Runs a program (no shell), returns its standard output; exit status in *status.
std::string RunProgram(const std::vector<std::string>& argv, int* status = nullptr);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
long FileSize(const std::string& path);  // -1 when missing

// Polls cond every few milliseconds until it holds or the limit passes.
bool WaitUntil(const std::function<bool()>& cond, int limitMs = WaitLimitMs);

// A folder with NUMTRAP.DAT, DETROIT.DAT and SCREEN.TXT, removed at the end.
class Workspace {
 public:
  Workspace();
  ~Workspace();
  const std::string& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::string dir_;
};

class Tmux {
 public:
  // A tmux server of its own (-L), one pane of rows x cols; extended keys
  // on, as a user who wants Ctrl+Shift+A sets them; more lines of
  // configuration after those.
  Tmux(int rows, int cols, bool extendedKeys = true, const std::string& moreConf = "");
  // Ends the server and removes its socket and configuration.
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Starts a command (through /bin/sh -c) in dir; the pane stays when it ends.
  void Start(const std::string& dir, const std::string& command);
  // numtrap with the given arguments, the shell /bin/sh with prompt "$ ".
  void StartNumtrap(const Workspace& ws, const std::string& args,
                    const std::string& extraEnv = "");

  std::vector<std::string> Tm(std::vector<std::string> args) const;  // argv for tmux
  std::string TmOut(std::vector<std::string> args) const;
  std::string Format(const std::string& format) const;  // display -p, no line end

  void Keys(const std::vector<std::string>& keys) const;  // tmux key names
  void Type(const std::string& text) const;                // literal text
  void Bytes(const std::string& bytes) const;              // raw bytes (send-keys -H)
  // Returns once tmux has given the pane the new size: keys sent before may be lost.
  void Resize(int rows, int cols);
  // Everything the pane receives from now on goes to path (pipe-pane).
  void PipeTo(const std::string& path) const;
  void StopPipe() const;

  std::vector<std::string> Screen() const;             // plain rows
  std::vector<std::string> ScreenWithColours() const;  // capture-pane -e
  std::string Row(int row) const;                      // 1-based
  std::string RowWithColours(int row) const;
  bool Shows(const std::string& text) const;
  int RowOf(const std::string& text) const;  // 1-based, 0 when not shown
  bool WaitFor(const std::string& text, int limitMs = WaitLimitMs) const;
  bool WaitForRow(int row, const std::string& text, int limitMs = WaitLimitMs) const;
  bool WaitGone(const std::string& text, int limitMs = WaitLimitMs) const;
  std::string Cursor() const;  // "x,y" from 0
  bool Dead() const;
  bool Bell() const;  // the pane's program rang the bell
  int DeadStatus() const;
  std::string Dump() const;    // for failure messages

  int Rows() const { return rows_; }

 private:
  std::string socket_;
  std::string conf_;
  int rows_, cols_;
};

// SGR of a PC attribute as the host draws it and tmux reports it.
std::string Sgr(int attr);

}  // namespace e2e

namespace e2e {

// One cell of a captured row: its character and colours as SGR codes
// (-1: the terminal's default).
struct ScreenCell {
  std::string ch;
  int fg = -1, bg = -1;
  bool bold = false, reverse = false, underline = false;
};
std::vector<ScreenCell> ParseRow(const std::string& rowWithColours, ScreenCell& pen);
std::vector<ScreenCell> ParseRow(const std::string& rowWithColours);
// Rows of capture-pane -e, the pen carried from row to row as tmux writes it.
std::vector<std::vector<ScreenCell>> ParseScreen(const std::vector<std::string>& rows);
// The PC attribute a cell's colours stand for; -1 for default colours.
int PcAttr(const ScreenCell& cell);
// The attribute at a 1-based column of a row, -1 for default colours.
int AttrAt(const Tmux& tm, int row, int col);

}  // namespace e2e
