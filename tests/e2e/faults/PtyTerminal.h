// numtrap on a pseudo-terminal of our own, with our screen model as the
// terminal: it shows what tmux cannot (kitty flags, modifyOtherKeys, mouse,
// focus and paste modes), lets the test stop reading (a terminal that hangs)
// and sends any signal to numtrap itself. Every wait polls with a limit.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

#include "termmodel/ScreenModel.h"

namespace faults {

class PtyTerminal {
 public:
  PtyTerminal(int rows = 25, int cols = 80);
  ~PtyTerminal();  // numtrap, if still running, is killed
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // numtrap ARGS in dir: /bin/sh with prompt "$ " as the shell, its registry
  // under dir/run, no core files; extra holds NAME=VALUE settings (replacing ours).
  void Start(const std::string& dir, const std::string& args,
             const std::vector<std::string>& extra = {});
  void Send(const std::string& bytes) const;
  // The terminal's new size: the pty's (numtrap gets SIGWINCH) and the model's.
  void Resize(int rows, int cols);
  void Shell(const std::string& command) const { Send(command + "\r"); }

  // Reads what numtrap wrote for up to ms (into the model and Output()).
  void Pump(int ms);
  bool WaitUntil(const std::function<bool()>& cond, int limitMs = 20000);
  bool WaitFor(const std::string& text, int limitMs = 20000);
  bool WaitPrompt(int limitMs = 20000);  // the last non-empty row is "$"
  // numtrap has ended (waited for, its status kept); reading goes on meanwhile.
  bool WaitExit(int limitMs = 20000);

  bool Shows(const std::string& text) const;
  std::string Row(int row) const;  // 1-based, trailing blanks cut
  std::string Dump() const;
  const termmodel::ScreenModel& Model() const { return model_; }
  const std::string& Output() const { return output_; }
  int Rows() const { return model_.Rows(); }

  pid_t Pid() const { return pid_; }
  int Status() const { return status_; }   // waitpid's, once WaitExit held
  termios ModeBefore() const { return before_; }
  termios ModeNow() const;
  int Master() const { return master_; }

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  termios before_{};
  termmodel::ScreenModel model_;
  std::string output_;
};

}  // namespace faults
