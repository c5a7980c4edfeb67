#include "platform/tsr/linux/Output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "common/charset/Cp437.h"
#include "platform/tsr/linux/HostState.h"
#include "platform/tsr/linux/PcAttr.h"
#include "platform/tsr/linux/Signals.h"
#include "platform/tsr/linux/TermIo.h"

namespace termhost {

namespace {

bool Holding = false;
std::string Held;

// 256 KiB: the relay bench's best plain relay measured no faster with 1 MiB,
// and a terminal that keeps up touches only the first pages of it.
constexpr std::size_t RingBytes = 256 * 1024;
char RingStore[RingBytes];
// The child's output fills at most this much of it: the hot key's bar waits
// behind no more than that (a quarter of it at 40 MB/s: 1.6 ms), and the
// rest takes a whole repaint of ours without the overflow.
constexpr std::size_t ChildLimit = 64 * 1024;
// The child is read only while a whole pty read (a page at most) fits.
constexpr std::size_t MinChildRoom = 4096;
// After a signal, what the terminal has not taken by then is not waited for.
constexpr std::int64_t SignalDrainMs = 300;

OutRing& Ring() {
  if (!Host.ring.buf) {
    Host.ring.buf = RingStore;
    Host.ring.size = RingBytes;
  }
  return Host.ring;
}

// As much of the pieces as the terminal takes now; how much that was. The
// terminal gone: everything counts as written, and we end.
std::size_t WriteNow(iovec* v, int n, std::size_t want) {
  for (;;) {
    ssize_t put = n == 1 ? write(Host.outFd, v[0].iov_base, v[0].iov_len) : writev(Host.outFd, v, n);
    if (put >= 0) return std::size_t(put);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    Host.terminalGone = true;
    return want;
  }
}

bool OverflowEmpty() { return Host.overflowAt >= Host.overflow.size(); }

// Bytes that found the ring full go into it as it empties, in their order.
void MoveOverflow() {
  if (OverflowEmpty()) return;
  Host.overflowAt += Ring().Put(Host.overflow.data() + Host.overflowAt, Host.overflow.size() - Host.overflowAt);
  if (OverflowEmpty()) {
    Host.overflow.clear();
    Host.overflowAt = 0;
  }
}

void DropQueued() {
  Ring().used = 0;
  Host.overflow.clear();
  Host.overflowAt = 0;
}

void Queue(const char* bytes, std::size_t n) {
  std::size_t put = OverflowEmpty() ? Ring().Put(bytes, n) : 0;
  if (put < n) Host.overflow.append(bytes + put, n - put);
}

}  // namespace

void ToTerminal(const char* bytes, std::size_t n) {
  if (Holding) {
    Held.append(bytes, n);
    return;
  }
  if (Host.outFd < 0) {
    if (!WriteAll(Host.out, bytes, n)) Host.terminalGone = true;
    return;
  }
  if (Host.terminalGone) return;
  Queue(bytes, n);
  FlushTerminal();
}

void FlushTerminal() {
  if (Host.outFd < 0) return;
  OutRing& r = Ring();
  for (;;) {
    if (Host.terminalGone) {
      DropQueued();
      return;
    }
    iovec v[2];
    const int pieces = r.Pieces(v);
    if (pieces == 0) return;
    const std::size_t want = r.used;
    const std::size_t put = WriteNow(v, pieces, want);
    r.Consume(put);
    MoveOverflow();
    if (put < want) return;  // the terminal takes no more now
  }
}

bool TerminalQueued() { return Ring().used > 0 || !OverflowEmpty(); }

bool TerminalBacklogged() { return !OverflowEmpty() || Ring().used + MinChildRoom > ChildLimit; }

std::size_t ChildRoom(char*& at) {
  if (TerminalBacklogged()) return 0;
  const std::size_t room = Ring().Room(at), limit = ChildLimit - Ring().used;
  return room < limit ? room : limit;
}

void QueueChildBytes(std::size_t n) {
  Ring().Commit(n);
  if (Host.outFd >= 0) {
    FlushTerminal();
    return;
  }
  iovec v[2];
  for (int i = 0, k = Ring().Pieces(v); i < k; ++i)
    if (!WriteAll(Host.out, static_cast<const char*>(v[i].iov_base), v[i].iov_len)) Host.terminalGone = true;
  Ring().used = 0;
}

void FlushQueuedOnce() {
  if (Host.outFd < 0 || !Host.ring.buf) return;
  iovec v[3];
  int n = Host.ring.Pieces(v);
  if (!OverflowEmpty())
    v[n++] = {const_cast<char*>(Host.overflow.data()) + Host.overflowAt, Host.overflow.size() - Host.overflowAt};
  if (n > 0) {
    ssize_t ignored = writev(Host.outFd, v, n);
    (void)ignored;
  }
}

int OutputFd() { return Host.outFd; }

void DrainTerminal(std::int64_t deadlineMs) {
  while (TerminalQueued() && !Host.terminalGone) {
    if (Signals.finish) deadlineMs = std::min(deadlineMs, NowMs() + SignalDrainMs);
    std::int64_t left = deadlineMs - NowMs();
    if (left <= 0) break;
    pollfd p{Host.outFd, POLLOUT, 0};
    timespec ts{time_t(left / 1000), long(left % 1000) * 1000000};
    ppoll(&p, 1, &ts, &WaitMask());
    FlushTerminal();
  }
  DropQueued();
}

void OpenOutput() {
  if (Host.outFd >= 0) return;
  char name[256];
  if (ttyname_r(Host.out, name, sizeof name) == 0) {
    int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    struct stat a, b;
    if (fd >= 0 && fstat(fd, &a) == 0 && fstat(Host.out, &b) == 0 && a.st_rdev == b.st_rdev) {
      Host.outFd = fd;
      return;
    }
    if (fd >= 0) close(fd);
  }
  int flags = fcntl(Host.out, F_GETFL);
  if (flags < 0) return;
  if (!(flags & O_NONBLOCK)) {
    fcntl(Host.out, F_SETFL, flags | O_NONBLOCK);
    Host.outFlagsToRestore = flags;
  }
  Host.outFd = Host.out;
}

void GiveBackOutput() {
  if (Host.outFd < 0) return;
  DrainTerminal(NowMs() + (Signals.finish ? SignalDrainMs : OutputDrainMs));
  if (Host.outFd != Host.out) close(Host.outFd);
  if (Host.outFlagsToRestore >= 0) fcntl(Host.out, F_SETFL, Host.outFlagsToRestore);
  Host.outFlagsToRestore = -1;
  Host.outFd = -1;
}

void HoldOutput() { Holding = true; }

void ReleaseOutput() {
  Holding = false;
  std::string out;
  out.swap(Held);
  if (!out.empty()) ToTerminal(out);
}

void ToTerminal(const std::string& bytes) { ToTerminal(bytes.data(), bytes.size()); }

void ToScreen(const std::string& bytes) {
  ToTerminal(bytes);
  Host.model.Feed(bytes);
}

void ConsoleOutHook(std::uint8_t ch, std::uint8_t attr, void*) {
  std::string out;
  switch (ch) {
    case 7:  // the speaker hook sounds it
      return;
    case '\n':
      // a line end that scrolls fills the new row with the pen in force:
      // the terminal's default colours, not a band of the text's
      if (Host.resident) {
        out += "\x1b[0m";
        Host.consoleAttr = -1;
      }
      out += char(ch);
      break;
    case '\r':
    case '\b':
      out += char(ch);
      break;
    default:
      if (Host.resident && attr != Host.consoleAttr) {
        AppendPcAttrSgr(out, attr, Host.mono);
        Host.consoleAttr = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(ch));
  }
  if (Host.resident)
    ToScreen(out);
  else
    ToTerminal(out);
}

void BeepHook(std::uint16_t, std::uint16_t, void*) { ToTerminal("\a", 1); }

}  // namespace termhost
