#pragma once
// What both floor relays do around their loop: $SHELL on a new pseudo-terminal
// of the terminal's size, SIGCHLD held but in the wait, the terminal raw, and
// the terminal given back at the end.
#include <csignal>
#include <cstdlib>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace floorrelay {

inline volatile sig_atomic_t ChildDone = 0;
inline void OnChild(int) { ChildDone = 1; }

struct Shell {
  int master = -1;
  pid_t pid = -1;
  sigset_t wait;  // the mask for ppoll: SIGCHLD let through
  termios saved{};
  bool haveTty = false;
};

// false when no pseudo-terminal could be had
inline bool StartShell(Shell& s) {
  winsize ws{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) != 0) ws = winsize{25, 80, 0, 0};
  s.haveTty = tcgetattr(STDIN_FILENO, &s.saved) == 0;
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGCHLD);
  sigprocmask(SIG_BLOCK, &block, &s.wait);
  signal(SIGCHLD, OnChild);
  s.pid = forkpty(&s.master, nullptr, s.haveTty ? &s.saved : nullptr, &ws);
  if (s.pid < 0) return false;
  if (s.pid == 0) {
    sigprocmask(SIG_SETMASK, &s.wait, nullptr);
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    execl(shell, shell, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (s.haveTty) {
    termios raw = s.saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  return true;
}

inline void GiveTerminalBack(const Shell& s) {
  if (s.haveTty) tcsetattr(STDIN_FILENO, TCSAFLUSH, &s.saved);
}

}  // namespace floorrelay
