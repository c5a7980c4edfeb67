#include "platform/tsr/linux/Output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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

constexpr std::size_t Backlog = 64 * 1024;
// After a signal, what the terminal has not taken by then is not waited for.
constexpr std::int64_t SignalDrainMs = 300;

// As much of bytes as the terminal takes now; how much that was. The
// terminal gone: everything counts as written, and we end.
std::size_t WriteNow(const char* bytes, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = write(Host.outFd, bytes + done, n - done);
    if (put > 0) {
      done += std::size_t(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) break;
    Host.terminalGone = true;
    return n;
  }
  return done;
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
  if (Host.outQueue.empty()) {
    std::size_t done = WriteNow(bytes, n);
    if (done < n && !Host.terminalGone) Host.outQueue.assign(bytes + done, n - done);
    Host.outQueueAt = 0;
    return;
  }
  Host.outQueue.append(bytes, n);
  FlushTerminal();
}

void FlushTerminal() {
  if (Host.outFd < 0 || Host.outQueue.empty()) return;
  Host.outQueueAt += WriteNow(Host.outQueue.data() + Host.outQueueAt, Host.outQueue.size() - Host.outQueueAt);
  if (Host.outQueueAt >= Host.outQueue.size() || Host.terminalGone) {
    Host.outQueue.clear();
    Host.outQueueAt = 0;
  } else if (Host.outQueueAt >= Backlog) {
    // what the terminal took goes, or a queue that never quite empties keeps
    // every byte that passed through it (megabytes under a steady flood)
    Host.outQueue.erase(0, Host.outQueueAt);
    Host.outQueueAt = 0;
  }
}

bool TerminalQueued() { return !Host.outQueue.empty(); }

bool TerminalBacklogged() { return Host.outQueue.size() - Host.outQueueAt >= Backlog; }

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
  Host.outQueue.clear();
  Host.outQueueAt = 0;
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
