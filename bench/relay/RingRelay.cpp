// The best plain relay in one thread: the terminal side non-blocking, a
// fixed ring between the pty and the terminal, written when the terminal
// polls writable, the pty read whenever the ring has room. No screen model.
// The relay benchmark runs it beside numtrap as the floor of a queued relay.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "bench/relay/FloorShell.h"

using namespace floorrelay;

namespace {

#ifndef RING_BYTES
#define RING_BYTES (256 * 1024)
#endif
constexpr size_t RingBytes = RING_BYTES;
constexpr size_t MinRoom = 4096;  // a pty read gives at most a page
char Ring[RingBytes];
size_t Head = 0, Used = 0;  // the oldest byte, the bytes queued

// From the pty into the ring's free space; false at end of file.
bool Fill(int master) {
  size_t tail = (Head + Used) % RingBytes;
  size_t room = tail >= Head && Used < RingBytes ? RingBytes - tail : Head - tail;
  if (Used == 0) Head = tail = 0, room = RingBytes;  // empty: from the start, fewer pages touched
  ssize_t n = read(master, Ring + tail, room);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  Used += size_t(n);
  return true;
}

// As much of the ring as the terminal takes now; false when it is gone.
bool Drain(int out) {
  while (Used > 0) {
    iovec v[2];
    size_t first = Head + Used <= RingBytes ? Used : RingBytes - Head;
    v[0] = {Ring + Head, first};
    v[1] = {Ring, Used - first};
    const size_t want = Used;
    ssize_t n = writev(out, v, Used > first ? 2 : 1);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    Head = (Head + size_t(n)) % RingBytes;
    Used -= size_t(n);
    if (Used == 0) Head = 0;
    if (size_t(n) < want) return true;  // short: the terminal takes no more now
  }
  return true;
}

bool WriteAll(int fd, const char* p, ssize_t n) {
  while (n > 0) {
    ssize_t k = write(fd, p, size_t(n));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0 && errno == EAGAIN) {
      pollfd w{fd, POLLOUT, 0};
      poll(&w, 1, -1);
      continue;
    }
    if (k <= 0) return false;
    p += k;
    n -= k;
  }
  return true;
}

}  // namespace

int main() {
  Shell shell;
  if (!StartShell(shell)) return 1;
  const int master = shell.master;
  pid_t pid = shell.pid;
  const sigset_t wait = shell.wait;
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  const int outFlags = fcntl(STDOUT_FILENO, F_GETFL);
  fcntl(STDOUT_FILENO, F_SETFL, outFlags | O_NONBLOCK);
  static char in[4096];
  bool ptyOpen = true, inOpen = true;
  while (ptyOpen || Used > 0) {
    pollfd fds[3];
    nfds_t n = 0;
    const bool room = RingBytes - Used >= MinRoom;
    int ptyAt = -1, outAt = -1, inAt = -1;
    if (ptyOpen && room) ptyAt = int(n), fds[n++] = {master, POLLIN, 0};
    if (Used > 0) outAt = int(n), fds[n++] = {STDOUT_FILENO, POLLOUT, 0};
    if (inOpen) inAt = int(n), fds[n++] = {STDIN_FILENO, POLLIN, 0};
    int r = ppoll(fds, n, nullptr, &wait);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && ptyAt >= 0 && (fds[ptyAt].revents & (POLLIN | POLLHUP | POLLERR))) {
      ptyOpen = Fill(master);  // EIO: every holder of the pty has closed it
      if (!Drain(STDOUT_FILENO)) break;
    }
    if (r > 0 && outAt >= 0 && (fds[outAt].revents & (POLLOUT | POLLERR | POLLHUP)) && !Drain(STDOUT_FILENO))
      break;
    if (r > 0 && inAt >= 0 && (fds[inAt].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t k = read(STDIN_FILENO, in, sizeof in);
      if (k > 0) WriteAll(master, in, k);
      else if (k == 0 || (errno != EINTR && errno != EAGAIN)) inOpen = false;
    }
    if (ChildDone && ptyOpen && waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      // what the child wrote before it ended is still relayed
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) ptyOpen = false;
    }
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
  fcntl(STDOUT_FILENO, F_SETFL, outFlags);
  GiveTerminalBack(shell);
  return 0;
}
