#include "platform/tsr/linux/Registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/tsr/linux/TermIo.h"

namespace termhost {
namespace {

constexpr std::uint16_t MaxCopies = 999;
constexpr std::size_t MaxRequest = 64;
// "/999-" a process id ".sock": the longest name a socket gets in the folder.
constexpr std::size_t SocketNameRoom = 5 + 10 + 5;

bool SafeDir(const std::string& dir) {
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    errno = EPERM;
    return false;
  }
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

// A folder of the user's own that only the user can write to, taken as it
// is: its mode is the system's business, not ours.
bool UsersOwnDir(const char* dir) {
  struct stat st;
  return dir && dir[0] == '/' && lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

bool RoomForSockets(const std::string& dir) {
  if (dir.size() + SocketNameRoom < sizeof(sockaddr_un::sun_path)) return true;
  errno = ENAMETOOLONG;
  return false;
}

// dir made (if missing) and safe, with room for socket names.
bool Usable(const std::string& dir) {
  if (dir.empty() || !RoomForSockets(dir)) return false;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return SafeDir(dir);
}

std::string TempBase() {
  const char* t = std::getenv("TMPDIR");
  return t && t[0] == '/' ? std::string(t) : std::string("/tmp");
}

// The user's cache folder, made as the XDG rules have it.
std::string CacheDir() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return cache;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return {};
  std::string dir = std::string(home) + "/.cache";
  mkdir(dir.c_str(), 0700);
  return UsersOwnDir(dir.c_str()) ? dir : std::string();
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsUs(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == geteuid();
}

// Waits for fd until the deadline; false when it passed.
bool WaitFd(int fd, short events, std::int64_t deadlineMs) {
  for (;;) {
    std::int64_t left = deadlineMs - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, int(left));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

// Connects without blocking; -1 when nobody listens there, -2 when the copy
// takes no connection in time (stopped, its backlog full).
int Connect(const std::string& path, std::int64_t deadlineMs) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  for (;;) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (errno == EINTR) continue;
    // a full backlog: try again until the deadline
    if (errno == EAGAIN && deadlineMs - NowMs() > 0) {
      pollfd none{-1, 0, 0};
      poll(&none, 0, 10);
      continue;
    }
    int err = errno;
    close(fd);
    return err == EAGAIN ? -2 : -1;
  }
}

bool SendAll(int fd, const std::string& line, std::int64_t deadlineMs) {
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t n = send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += std::size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && WaitFd(fd, POLLOUT, deadlineMs)) continue;
    return false;
  }
  return true;
}

// One line of at most MaxRequest bytes before the deadline.
bool ReceiveLine(int fd, std::string& line, std::int64_t deadlineMs) {
  line.clear();
  char buf[MaxRequest];
  while (line.size() < MaxRequest) {
    ssize_t n = recv(fd, buf, sizeof buf - line.size(), MSG_DONTWAIT);
    if (n > 0) {
      line.append(buf, std::size_t(n));
      std::size_t end = line.find('\n');
      if (end != std::string::npos) {
        line.resize(end);
        return true;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && WaitFd(fd, POLLIN, deadlineMs)) continue;
    return false;
  }
  return false;
}

std::string Query(const char identifier[8]) { return "QUERY " + std::string(identifier, 8) + "\n"; }

}  // namespace

namespace {

constexpr int Candidates = 3;

// The usual folders, in the order they are tried (empty: none there).
void CandidateDirs(std::string (&candidates)[Candidates]) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (UsersOwnDir(runtime)) candidates[0] = std::string(runtime) + "/numtrap";
  candidates[1] = TempBase() + "/numtrap-" + std::to_string(geteuid());
  if (std::string cache = CacheDir(); !cache.empty()) candidates[2] = cache + "/numtrap";
}

// A folder of our own that nobody can have put in the way.
std::string FreshDir() {
  std::string tmpl = TempBase() + "/numtrap-" + std::to_string(geteuid()) + "-XXXXXX";
  if (!RoomForSockets(tmpl) || !mkdtemp(tmpl.data())) return {};
  return tmpl;
}

}  // namespace

std::string RegistryDir(bool* fresh) {
  if (fresh) *fresh = false;
  std::string candidates[Candidates];
  CandidateDirs(candidates);
  for (const std::string& dir : candidates)
    if (Usable(dir)) return dir;
  std::string dir = FreshDir();
  if (fresh) *fresh = !dir.empty();
  return dir;
}

Residency AskResidency(const char identifier[8], std::uint16_t& copyNumber) {
  const char* path = std::getenv(SocketEnvVar);
  if (!path || !*path) return Residency::Absent;
  const std::int64_t deadline = NowMs() + AskDeadlineMs;
  int fd = Connect(path, deadline);
  if (fd == -1) return Residency::Absent;
  if (fd == -2) return Residency::Silent;
  std::string answer;
  Residency r = Residency::Silent;
  if (!WaitFd(fd, POLLOUT, deadline) || !PeerIsUs(fd)) {
    r = Residency::Absent;  // not a copy of ours
  } else if (SendAll(fd, Query(identifier), deadline) && ReceiveLine(fd, answer, deadline)) {
    unsigned n = 0;
    r = Residency::Absent;
    if (std::sscanf(answer.c_str(), "RESIDENT %u", &n) == 1 && n <= 0xFFFF) {
      copyNumber = std::uint16_t(n);
      r = Residency::Resident;
    }
  }
  close(fd);
  return r;
}

namespace {

std::string LockPath(const std::string& dir, std::uint16_t n) {
  return dir + "/" + std::to_string(n) + ".lock";
}

// The lock that holds number n for this copy; -1 when a live copy has it, -2
// when no lock file can be made in the folder at all.
// The holder removes the file at its end: a lock taken on a file that was
// removed meanwhile is no lock, and the file is opened again.
int TakeNumber(const std::string& dir, std::uint16_t n) {
  const std::string path = LockPath(dir, n);
  for (int tries = 0; tries < 8; ++tries) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT ? -2 : -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return -1;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev)
      return fd;
    close(fd);
  }
  return -1;
}

// The sockets under number n of copies that are gone are removed; false when
// a live process still has one (a copy that took its number without a lock).
bool ClearNumber(const std::string& dir, std::uint16_t n) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool clear = true;
  while (dirent* e = readdir(d)) {
    unsigned num = 0;
    long pid = 0;
    char tail[8] = {};
    if (std::sscanf(e->d_name, "%u-%ld.%7s", &num, &pid, tail) != 3 || std::strcmp(tail, "sock") != 0 ||
        num != n)
      continue;
    if (pid > 0 && pid != long(getpid()) && (kill(pid_t(pid), 0) == 0 || errno == EPERM)) {
      clear = false;
      continue;
    }
    unlink((dir + "/" + e->d_name).c_str());
  }
  closedir(d);
  return clear;
}

void CloseClient(Client& c) {
  if (c.fd >= 0) close(c.fd);
  c.fd = -1;
  c.request.clear();
}

void AcceptAll(Listener& l, std::int64_t nowMs) {
  for (;;) {
    int fd = accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    Client* slot = nullptr;
    for (Client& c : l.clients)
      if (c.fd < 0) {
        slot = &c;
        break;
      }
    if (!slot || !PeerIsUs(fd)) {
      close(fd);
      continue;
    }
    slot->fd = fd;
    slot->deadlineMs = nowMs + ClientDeadlineMs;
    slot->request.clear();
  }
}

// Reads what the client sent; answers and closes once its line is complete.
void ReadClient(Client& c, const Listener& l, const char identifier[8], bool live) {
  char buf[MaxRequest];
  for (;;) {
    ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;  // the rest later, before the deadline
    if (n <= 0) break;
    c.request.append(buf, std::size_t(n));
    std::size_t end = c.request.find('\n');
    if (end == std::string::npos) {
      if (c.request.size() >= MaxRequest) break;
      continue;
    }
    bool match = live && c.request.substr(0, end + 1) == Query(identifier);
    std::string answer = match ? "RESIDENT " + std::to_string(l.copyNumber) + "\n" : "ABSENT\n";
    // a few bytes into an empty socket buffer: never waits
    ssize_t ignored = send(c.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)ignored;
    break;
  }
  CloseClient(c);
}

}  // namespace

namespace {

// The lowest free number in dir; false when none can be had there (a folder
// we may not write to, no inode left).
bool ReserveIn(Listener& l, const std::string& dir, bool fresh) {
  const int dirFd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return false;
  for (std::uint16_t n = 1; n <= MaxCopies; ++n) {
    int lock = TakeNumber(dir, n);
    if (lock == -2) break;  // no lock file can be made here
    if (lock < 0) continue;
    if (!ClearNumber(dir, n)) {
      close(lock);
      continue;
    }
    // the name is this copy's alone: a later copy with the same number never
    // answers for it under the old name
    l.path = dir + "/" + std::to_string(n) + "-" + std::to_string(getpid()) + ".sock";
    l.copyNumber = n;
    l.lockFd = lock;
    l.dirFd = dirFd;
    l.freshDir = fresh ? dir : std::string();
    return true;
  }
  close(dirFd);
  return false;
}

}  // namespace

// The usual folders in turn: one we cannot write to (read-only, out of
// inodes) passes the turn to the next, and a fresh one of our own ends the list.
bool ReserveListener(Listener& l) {
  std::string candidates[Candidates];
  CandidateDirs(candidates);
  for (const std::string& dir : candidates)
    if (Usable(dir) && ReserveIn(l, dir, false)) return true;
  const std::string fresh = FreshDir();
  if (fresh.empty()) return false;
  if (ReserveIn(l, fresh, true)) return true;
  rmdir(fresh.c_str());
  return false;
}

bool Listen(Listener& l) {
  if (l.fd >= 0) return true;
  if (l.lockFd < 0) return false;
  sockaddr_un addr;
  int fd = MakeAddress(l.path, addr) ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    if (fd >= 0) close(fd);
    return false;
  }
  l.fd = fd;
  return true;
}

bool OpenListener(Listener& l) {
  if (l.lockFd < 0 && !ReserveListener(l)) return false;
  if (Listen(l)) return true;
  CloseListener(l);
  return false;
}

void CloseListener(Listener& l) {
  for (Client& c : l.clients) CloseClient(c);
  if (l.fd < 0 && l.lockFd < 0) return;
  if (l.fd >= 0) close(l.fd);
  unlink(l.path.c_str());
  l.fd = -1;
  if (l.lockFd >= 0) {
    // removed while still held, so that nobody takes a lock on the old file
    std::string dir = l.path.substr(0, l.path.rfind('/'));
    unlink(LockPath(dir, l.copyNumber).c_str());
    close(l.lockFd);
  }
  l.lockFd = -1;
  if (l.dirFd >= 0) close(l.dirFd);
  l.dirFd = -1;
  if (!l.freshDir.empty()) rmdir(l.freshDir.c_str());
  l.freshDir.clear();
}

int RegistryPollFds(const Listener& l, pollfd* fds) {
  if (l.fd < 0) return 0;
  int n = 0;
  fds[n++] = {l.fd, POLLIN, 0};
  for (const Client& c : l.clients)
    if (c.fd >= 0) fds[n++] = {c.fd, POLLIN, 0};
  return n;
}

void ServeRegistry(Listener& l, const pollfd* fds, int n, const char identifier[8], bool live,
                   std::int64_t nowMs) {
  for (int i = 0; i < n; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    if (fds[i].fd == l.fd) continue;
    for (Client& c : l.clients)
      if (c.fd == fds[i].fd) ReadClient(c, l, identifier, live);
  }
  for (Client& c : l.clients)
    if (c.fd >= 0 && nowMs >= c.deadlineMs) CloseClient(c);
  if (n > 0 && fds[0].fd == l.fd && (fds[0].revents & POLLIN)) AcceptAll(l, nowMs);
}

std::int64_t RegistryWaitMs(const Listener& l, std::int64_t nowMs) {
  std::int64_t wait = -1;
  for (const Client& c : l.clients) {
    if (c.fd < 0) continue;
    std::int64_t left = c.deadlineMs > nowMs ? c.deadlineMs - nowMs : 0;
    if (wait < 0 || left < wait) wait = left;
  }
  return wait;
}

}  // namespace termhost
