/*
 * Runs numtrap as a child on a pseudo-terminal and plays the terminal for it. Start forks the
 * child onto the slave side, Send writes keystrokes to the master, and Pump moves what the child
 * wrote into the screen model and the raw output. Nothing reads in the background: the model
 * changes only on Pump or Resize, so the waits pump between looks at their condition. The slave
 * stays open here as well, which keeps the master readable and the terminal settings available
 * after the child has ended.
 */
#include "tests/e2e/faults/PtyTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tests/e2e/Tmux.h"

extern char** environ;

namespace faults {
namespace {

// Checked before each append, so the last read may run past it; beyond it only the model is fed.
constexpr std::size_t MaxOutput = 64u << 20;

std::int64_t Ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PtyTerminal::PtyTerminal(int rows, int cols) : model_(rows, cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Without this, Pump's read would block on a quiet child and Send's write on one that has
  // stopped reading.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  tcgetattr(slave_, &before_);
}

PtyTerminal::~PtyTerminal() {
  // A status other than -1 means WaitExit has reaped the child, and its pid may by now belong to
  // another process.
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyTerminal::Start(const std::string& dir, const std::string& args,
                        const std::vector<std::string>& extra) {
  const std::string run = dir + "/run";
  mkdir(run.c_str(), 0700);
  std::vector<std::string> env = {"SHELL=/bin/sh", "PS1=$ ", "ENV=", "HOME=" + dir,
                                  "XDG_RUNTIME_DIR=" + run, "TERM=xterm-256color"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  // The name keeps its "=", so "PATH=/x" replaces PATH but not PATHEXT; an entry must contain one.
  for (const std::string& e : extra) {  // a setting of the test's own replaces ours
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& have) { return have.rfind(name, 0) == 0; });
    env.push_back(e);
  }
  std::vector<std::string> argv = {e2e::BuildDir() + "/numtrap"};
  for (std::size_t at = 0; at < args.size();) {
    std::size_t end = args.find(' ', at);
    if (end == std::string::npos) end = args.size();
    if (end > at) argv.push_back(args.substr(at, end - at));
    at = end + 1;
  }
  // These point into argv and env, which must not change before execve.
  std::vector<char*> cargv, cenv;
  for (std::string& a : argv) cargv.push_back(a.data());
  for (std::string& e : env) cenv.push_back(e.data());
  cargv.push_back(nullptr);
  cenv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // Only a session leader can take a controlling terminal, so this precedes TIOCSCTTY.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, 0);
    dup2(slave_, 1);
    dup2(slave_, 2);
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // Despite its name the set is empty: a blocked signal would stay blocked across execve.
    sigset_t all;
    sigemptyset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
}

void PtyTerminal::Send(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    pollfd p{master_, POLLOUT, 0};
    // After a second without room the rest of the bytes is dropped.
    if (poll(&p, 1, 1000) <= 0) return;
  }
}

void PtyTerminal::Resize(int rows, int cols) {
  model_.Resize(rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyTerminal::Pump(int ms) {
  const std::int64_t end = Ms() + ms;
  char buf[65536];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      model_.Feed(buf, std::size_t(n));
      if (output_.size() < MaxOutput) output_.append(buf, std::size_t(n));
      continue;
    }
    // The deadline counts only once a read finds nothing, so Pump(0) still drains everything
    // waiting.
    std::int64_t left = end - Ms();
    if (left <= 0) return;
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, int(left < 20 ? left : 20));
  }
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& cond, int limitMs) {
  const std::int64_t end = Ms() + limitMs;
  for (;;) {
    Pump(0);
    if (cond()) return true;
    if (Ms() >= end) return false;
    Pump(10);
  }
}

bool PtyTerminal::WaitFor(const std::string& text, int limitMs) {
  return WaitUntil([&] { return Shows(text); }, limitMs);
}

bool PtyTerminal::WaitPrompt(int limitMs) {
  return WaitUntil(
      [&] {
        for (int r = Rows(); r >= 1; --r) {
          std::string s = Row(r);
          if (!s.empty()) return s == "$";
        }
        return false;
      },
      limitMs);
}

bool PtyTerminal::WaitExit(int limitMs) {
  return WaitUntil(
      [&] {
        // A second waitpid for a reaped child would fail, so later calls rely on the kept status.
        if (status_ != -1) return true;
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
        status_ = st;
        Pump(0);
        return true;
      },
      limitMs);
}

bool PtyTerminal::Shows(const std::string& text) const {
  for (int r = 1; r <= Rows(); ++r)
    if (Row(r).find(text) != std::string::npos) return true;
  return false;
}

// Wide characters shorten the string: width 2 then width 0 gives one "?", so an index may be less
// than the column.
std::string PtyTerminal::Row(int row) const {
  const termmodel::Cell* cells = model_.Row(row - 1);
  std::string s;
  for (int c = 0; c < model_.Cols(); ++c) {
    char32_t ch = cells[c].ch;
    if (cells[c].width == 0) continue;
    s += ch < 0x80 ? char(ch) : '?';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string PtyTerminal::Dump() const {
  std::string s = "--- screen\n";
  for (int r = 1; r <= Rows(); ++r) s += Row(r) + "\n";
  return s + "---";
}

termios PtyTerminal::ModeNow() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

}  // namespace faults
