#include "platform/tsr/linux/TermIo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <vector>

namespace termhost {

bool WriteAll(int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    ssize_t put = write(fd, bytes, n);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 1000);
        continue;
      }
      return false;
    }
    bytes += put;
    n -= std::size_t(put);
  }
  return true;
}

long ReadSome(int fd, char* buf, std::size_t n) {
  for (;;) {
    ssize_t got = read(fd, buf, n);
    if (got >= 0) return long(got);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return -1;
    return 0;  // EIO and the rest: the other side is gone
  }
}

bool MakeRaw(int fd, termios& saved) {
  if (tcgetattr(fd, &saved) != 0) return false;
  return ApplyRaw(fd, saved);
}

bool ApplyRaw(int fd, const termios& from) {
  termios raw = from;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSAFLUSH, &raw) == 0;
}

// At once, not after the output drains: a terminal that stops reading would
// hold us for ever (our own writes have already been waited for, bounded).
void RestoreMode(int fd, const termios& saved) {
  while (tcsetattr(fd, TCSANOW, &saved) != 0 && errno == EINTR) {
  }
}

bool WindowSize(int fd, int& rows, int& cols) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

std::int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

// A regular file of at most MaxTerminfoBytes (a compiled entry is far smaller), read
// with plain system calls: no stream library, whose locale set-up would cost the
// program several hundred kilobytes of resident pages. FIFOs and devices are refused.
constexpr std::size_t MaxTerminfoBytes = 1 << 16;
bool ReadSmallFile(const std::string& path, std::vector<unsigned char>& data) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  data.clear();
  unsigned char buf[4096];
  while (ok && data.size() < MaxTerminfoBytes) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) { ok = n == 0; break; }
    data.insert(data.end(), buf, buf + std::min(std::size_t(n), MaxTerminfoBytes - data.size()));
  }
  close(fd);
  return ok;
}

// The compiled entry's bytes, from the usual places.
bool ReadTerminfo(const std::string& term, std::vector<unsigned char>& data) {
  if (term.empty() || term.find('/') != std::string::npos) return false;
  std::vector<std::string> dirs;
  if (const char* t = std::getenv("TERMINFO")) dirs.push_back(t);
  if (const char* h = std::getenv("HOME")) dirs.push_back(std::string(h) + "/.terminfo");
  if (const char* list = std::getenv("TERMINFO_DIRS")) {
    std::string all = list;
    for (std::size_t at = 0; at <= all.size();) {
      std::size_t end = all.find(':', at);
      if (end == std::string::npos) end = all.size();
      if (end > at) dirs.push_back(all.substr(at, end - at));  // empty: the usual places below
      at = end + 1;
    }
  }
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                        "/usr/lib/terminfo", "/usr/share/lib/terminfo"})
    dirs.push_back(d);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& d : dirs) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      if (ReadSmallFile(d + "/" + sub + "/" + term, data) && data.size() >= 12) return true;
    }
  }
  return false;
}

int Le16(const std::vector<unsigned char>& d, std::size_t at) {
  return at + 1 < d.size() ? d[at] | (d[at + 1] << 8) : -1;
}

}  // namespace

int TerminfoColours(const std::string& term) {
  std::vector<unsigned char> d;
  if (!ReadTerminfo(term, d)) return -1;
  int magic = Le16(d, 0);
  int numSize = magic == 0432 ? 2 : magic == 01036 ? 4 : 0;
  if (numSize == 0) return -1;
  int names = Le16(d, 2), bools = Le16(d, 4), nums = Le16(d, 6);
  if (names < 0 || bools < 0 || nums < 0) return -1;
  std::size_t at = 12 + std::size_t(names) + std::size_t(bools);
  if (at % 2) ++at;
  constexpr int MaxColoursIndex = 13;
  if (nums <= MaxColoursIndex) return 0;
  at += std::size_t(MaxColoursIndex) * std::size_t(numSize);
  if (at + std::size_t(numSize) > d.size()) return -1;
  std::uint32_t v = std::uint32_t(Le16(d, at));
  if (numSize == 4) v |= std::uint32_t(Le16(d, at + 2)) << 16;
  // absent (-1) or cancelled (-2): negative in the entry's own width
  if (numSize == 2 ? v >= 0x8000 : v >= 0x80000000u) return 0;
  return int(v);
}

bool TerminalHasColours() {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor && *noColor) return false;
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::string(term) == "dumb") return false;
  int colours = TerminfoColours(term);
  return colours != 0;  // unknown entries get the benefit of the doubt
}

}  // namespace termhost
