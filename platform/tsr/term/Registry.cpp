/*
 * Lets a program ask, over a Unix stream socket named in its environment, whether its copy is
 * already resident. OpenListener locks the registry directory, probes the sockets in it to find
 * the lowest free copy number and binds a new one there. AnswerOne then serves one request per
 * call with the line that AskResident parses, and CloseListener takes the socket away again. A
 * request is QUERY plus the eight identifier bytes, a reply is RESIDENT with the number or ABSENT,
 * and each ends in a newline.
 */
#include "platform/tsr/term/Registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace termhost {
namespace {

constexpr int AnswerTimeoutMs = 1000;
constexpr std::uint16_t MaxCopies = 999;

bool SafeDir(const std::string& dir) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link in the directory's place fails the S_ISDIR
  // test below.
  if (lstat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    errno = EPERM;
    return false;
  }
  // Mode 0755 leaves 055 under this mask, so the directory is narrowed to 0700; a mode without
  // group or other bits needs no chmod.
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

// A folder of the user's own that only the user can write to, taken as it
// is: its mode is the system's business, not ours.
bool UsersOwnDir(const char* dir) {
  struct stat st;
  return dir[0] == '/' && lstat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The terminating zero must fit too, hence >= here and size() + 1 in the copy below.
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

// Connects to path; -1 when nobody listens there.
int Connect(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WriteLine(int fd, const std::string& line) {
  std::size_t done = 0;
  while (done < line.size()) {
    // MSG_NOSIGNAL turns a peer that has hung up into an error return instead of SIGPIPE. A short
    // send carries on from done.
    ssize_t n = send(fd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// One line of at most 63 bytes, waiting at most AnswerTimeoutMs.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  char c;
  while (line.size() < 64) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, AnswerTimeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    // Reading single bytes stops exactly at the newline. End of input before it counts as failure.
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

std::string Query(const char identifier[8]) { return "QUERY " + std::string(identifier, 8) + "\n"; }

}  // namespace

std::string RegistryDir() {
  std::string dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && UsersOwnDir(runtime))
    dir = std::string(runtime) + "/numtrap";
  else
    dir = "/tmp/numtrap-" + std::to_string(geteuid());
  // A directory left by an earlier run is accepted here; SafeDir then checks its owner and mode.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!SafeDir(dir)) return {};
  return dir;
}

bool AskResident(const char identifier[8], std::uint16_t& copyNumber) {
  const char* path = std::getenv(SocketEnvVar);
  if (!path || !*path) return false;
  int fd = Connect(path);
  if (fd < 0) return false;
  std::string answer;
  bool ok = PeerIsUs(fd) && WriteLine(fd, Query(identifier)) && ReadLine(fd, answer);
  close(fd);
  unsigned n = 0;
  // ABSENT converts nothing and fails. The range test refuses 70000, which the cast would turn
  // into 4464. copyNumber is written only on success.
  if (!ok || std::sscanf(answer.c_str(), "RESIDENT %u", &n) != 1 || n > 0xFFFF) return false;
  copyNumber = std::uint16_t(n);
  return true;
}

namespace {

// Copy numbers of the live copies; sockets of copies that are gone are
// removed on the way.
std::vector<bool> LiveNumbers(const std::string& dir) {
  // Indexed by the copy number itself, so slot 0 is spare.
  std::vector<bool> used(MaxCopies + 1, false);
  DIR* d = opendir(dir.c_str());
  if (!d) return used;
  while (dirent* e = readdir(d)) {
    unsigned n = 0;
    long pid = 0;
    char tail[8] = {};
    // "3-4120.sock" gives 3, 4120 and "sock". Names of another shape, such as "." and "..", are
    // passed over and not unlinked.
    if (std::sscanf(e->d_name, "%u-%ld.%7s", &n, &pid, tail) != 3 || std::strcmp(tail, "sock") != 0)
      continue;
    std::string path = dir + "/" + e->d_name;
    int probe = Connect(path);
    // A socket file outlives its process, and a failed connection is what marks it as stale.
    if (probe < 0) {
      unlink(path.c_str());
      continue;
    }
    close(probe);
    if (n <= MaxCopies) used[n] = true;
  }
  closedir(d);
  return used;
}

}  // namespace

bool OpenListener(Listener& l) {
  std::string dir = RegistryDir();
  if (dir.empty()) return false;
  // one start at a time chooses its number (the folder itself is the lock)
  int lock = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (lock < 0) return false;
  while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  // Must run under the lock: otherwise two starts could see the same number as free.
  std::vector<bool> used = LiveNumbers(dir);
  bool ok = false;
  // With 1 and 3 in use this settles on 2. When all 999 are taken the loop ends with ok still
  // false.
  for (std::uint16_t n = 1; n <= MaxCopies && !ok; ++n) {
    if (used[n]) continue;
    // the name is this copy's alone: a later copy with the same number never
    // answers for it under the old name
    std::string path = dir + "/" + std::to_string(n) + "-" + std::to_string(getpid()) + ".sock";
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) break;
    // bind fails on an existing path, so a leftover with the same number and process id has to go
    // first.
    unlink(path.c_str());
    // Non-blocking, so accept4 in AnswerOne returns at once when no connection is waiting.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) break;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
      close(fd);
      unlink(path.c_str());
      break;
    }
    l = {fd, n, path};
    ok = true;
  }
  // Closing the descriptor also gives up the lock, now that the new socket is listening and
  // visible to the next start's probe.
  close(lock);
  return ok;
}

void CloseListener(Listener& l) {
  // A listener that was never opened or is already closed has fd -1, so a second call does
  // nothing.
  if (l.fd < 0) return;
  close(l.fd);
  unlink(l.path.c_str());
  l.fd = -1;
}

void AnswerOne(const Listener& l, const char identifier[8], bool live) {
  int fd = accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  std::string request;
  if (PeerIsUs(fd) && ReadLine(fd, request)) {
    // ReadLine strips the newline, so it is put back before comparing with the full query line.
    bool match = live && request + "\n" == Query(identifier);
    WriteLine(fd, match ? "RESIDENT " + std::to_string(l.copyNumber) + "\n" : "ABSENT\n");
  }
  close(fd);
}

}  // namespace termhost
