// A plain floor: a copy loop without a screen model, as the host relayed before its ring. It runs
// $SHELL on a new pseudo-terminal of the terminal's size and copies bytes both ways
// (64 KiB reads, one ppoll over both sides, every write completed) until the shell
// ends. The relay benchmark runs it beside numtrap.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "bench/relay/FloorShell.h"

using namespace floorrelay;

namespace {

bool WriteAll(int fd, const char* p, long n) {
  while (n > 0) {
    ssize_t k = write(fd, p, size_t(n));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= k;
  }
  return true;
}

// false at end of file or on an error of the reading side
bool Copy(int from, int to, char* buf, size_t size) {
  ssize_t n = read(from, buf, size);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  return WriteAll(to, buf, n);
}

}  // namespace

int main() {
  Shell shell;
  if (!StartShell(shell)) return 1;
  const int master = shell.master;
  pid_t pid = shell.pid;
  const sigset_t wait = shell.wait;
  static char buf[64 * 1024];
  bool inOpen = true;
  for (;;) {
    pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, short(inOpen ? POLLIN : 0), 0}};
    int r = ppoll(fds, 2, nullptr, &wait);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) &&
        !Copy(master, STDOUT_FILENO, buf, sizeof buf))
      break;  // EIO: every holder of the pty has closed it
    if (r > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      inOpen = Copy(STDIN_FILENO, master, buf, sizeof buf);
    if (ChildDone && waitpid(pid, nullptr, WNOHANG) == pid) {
      while (Copy(master, STDOUT_FILENO, buf, sizeof buf)) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
      }
      pid = -1;
      break;
    }
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
  GiveTerminalBack(shell);
  return 0;
}
