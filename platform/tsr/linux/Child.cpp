/*
 * Starts the user's shell on a fresh pty and later passes size changes on to it. SpawnShell opens
 * the pair and forks; the child's side goes into RunShell and never returns, while the parent
 * keeps only the pid and the master in Child, which it fills in only on success.
 */
#include "platform/tsr/linux/Child.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/tsr/linux/Registry.h"
#include "platform/tsr/linux/Signals.h"

namespace termhost {
namespace {

[[noreturn]] void RunShell(int slave, const std::string& socketPath) {
  // TIOCSCTTY needs a session leader without a terminal, so setsid goes first.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) close(slave);
  // the host's signal set-up is not the shell's
  DefaultSignalsForChild();
  for (int s : {SIGTTIN, SIGTTOU}) signal(s, SIG_DFL);
  if (!socketPath.empty()) setenv(SocketEnvVar, socketPath.c_str(), 1);
  const char* shell = std::getenv("SHELL");
  // execl returns only on failure, so a SHELL that cannot run falls through to /bin/sh.
  if (shell && *shell) execl(shell, shell, static_cast<char*>(nullptr));
  execl("/bin/sh", "/bin/sh", static_cast<char*>(nullptr));
  std::fprintf(stderr, "numtrap: cannot start a shell: %s\r\n", std::strerror(errno));
  _exit(127);
}

}  // namespace

bool SpawnShell(Child& child, const termios* mode, int rows, int cols,
                const std::string& socketPath) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  int master = -1, slave = -1;
  termios tio{};
  if (mode) tio = *mode;
  if (openpty(&master, &slave, nullptr, mode ? &tio : nullptr, &ws) != 0) return false;
  fcntl(master, F_SETFD, FD_CLOEXEC);
  pid_t pid = fork();
  if (pid < 0) {
    close(master);
    close(slave);
    return false;
  }
  if (pid == 0) {
    close(master);
    RunShell(slave, socketPath);
  }
  // While the host held a slave of its own, the master would not report the end when the last
  // process on the pty is gone.
  close(slave);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  child.pid = pid;
  child.master = master;
  return true;
}

void ResizeChild(const Child& child, int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(child.master, TIOCSWINSZ, &ws);
}

}  // namespace termhost
