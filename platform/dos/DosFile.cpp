#include "platform/dos/DosFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos/DirectoryEntries.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosNames.h"
#include "platform/dos/DosTestSwitches.h"
#include "platform/dos/DosText.h"

namespace {

constexpr long AppendScanBytes = DosAppendScanBytes;  // DOS looks for Ctrl-Z in the last block

// Read-ahead lent to open files: large reads make long texts cheap. Files
// beyond the pool use the record's own small buffer.
constexpr std::uint32_t PoolBufferSize = 64 * 1024;
constexpr int PoolBuffers = 2;
unsigned char gPool[PoolBuffers][PoolBufferSize];
bool gPoolLent[PoolBuffers] = {};

// A file without any write permission bit is read-only, also for root, as
// the DOS read-only attribute is for every program.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

void ReturnBuffer(DosFile& f) {
  if (f.pool > 0) gPoolLent[f.pool - 1] = false;
  f.pool = 0;
}

void Reset(DosFile& f, int handle) {
  ReturnBuffer(f);
  f.handle = handle;
  f.failed = false;
  f.sawNul = false;
  f.physicalEnd = false;
  f.bufPos = f.bufFill = 0;
  f.buf = f.buffer;
  f.bufSize = DosBufferSize;
  f.taken = 0;
  f.readLimit = -1;
  f.readTotal = 0;
  f.peeked = -1;
  f.peekedBytes = 0;
  f.appendStart = -1;
  f.cutLength = 0;
  if (handle < 0) return;
  for (int i = 0; i < PoolBuffers; ++i) {
    if (gPoolLent[i]) continue;
    gPoolLent[i] = true;
    f.pool = static_cast<std::uint8_t>(i + 1);
    f.buf = gPool[i];
    f.bufSize = PoolBufferSize;
    break;
  }
}

// What an open asks of the entry.
enum class Want { RegularFile, AnyButDirectory, NewOrRegular };

bool Acceptable(const struct stat& st, Want want) {
  if (S_ISDIR(st.st_mode)) return false;
  return want == Want::AnyButDirectory || S_ISREG(st.st_mode);
}

// Opens name in its resolved directory. Never waits for a pipe's other end:
// the open is non-blocking, the reads and writes after it are not.
bool OpenAt(DosFile& f, std::string_view name, int flags, Want want) {
  Reset(f, -1);
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  // checked before the open, which may empty the file
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st;
  bool ok = path.exists ? fstatat(path.dirFd, path.entry, &st, 0) == 0 && Acceptable(st, want) &&
                              !(writing && IsReadOnly(st))
                        : want == Want::NewOrRegular;
  const int fd = ok ? openat(path.dirFd, path.entry, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666) : -1;
  DosReleasePath(path);
  if (fd < 0) return false;
  const int fl = fcntl(fd, F_GETFL);
  // the entry may have changed meanwhile
  if (fstat(fd, &st) != 0 || !Acceptable(st, want) || fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    close(fd);
    return false;
  }
  Reset(f, fd);
  return true;
}

// Moves the kernel position back to the logical one before a seek or write.
bool DropReadAhead(DosFile& f) {
  const long ahead = static_cast<long>(f.bufFill - f.bufPos);
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
  f.peekedBytes = 0;
  return ahead == 0 || lseek(f.handle, -ahead, SEEK_CUR) >= 0;
}

ssize_t ReadSome(int fd, void* data, std::size_t n) {
  ssize_t got;
  do got = read(fd, data, n); while (got < 0 && errno == EINTR);
  return got;
}

bool WriteAll(int fd, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    const ssize_t put = write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// Makes at least need bytes of read-ahead available where the file still
// has them; false when none is left.
bool Fill(DosFile& f, std::uint32_t need = 1) {
  std::uint32_t have = f.bufFill - f.bufPos;
  if (have >= need) return true;
  if (f.handle < 0 || f.physicalEnd) return have > 0;
  if (have) std::memmove(f.buf, f.buf + f.bufPos, have);
  f.bufPos = 0;
  f.bufFill = have;
  while (f.bufFill < need) {
    std::size_t room = f.bufSize - f.bufFill;
    // one byte beyond the limit tells whether the file goes on
    if (f.readLimit >= 0 && static_cast<long>(room) > f.readLimit - f.readTotal + 1)
      room = static_cast<std::size_t>(f.readLimit - f.readTotal + 1);
    const ssize_t got = ReadSome(f.handle, f.buf + f.bufFill, room);
    if (got < 0) f.failed = true;
    if (got <= 0) {
      f.physicalEnd = true;
      break;
    }
    f.readTotal += got;
    f.bufFill += static_cast<std::uint32_t>(got);
    if (f.readLimit >= 0 && f.readTotal > f.readLimit) {
      f.failed = true;
      f.physicalEnd = true;
      --f.bufFill;
      break;
    }
  }
  return f.bufFill > f.bufPos;
}

bool IsLineEndByte(unsigned char b) { return b == '\r' || b == '\n'; }

// Cuts the file at the first Ctrl-Z of its last 128 bytes, if any, and keeps
// what it cut off.
bool CutAtEndMark(DosFile& f) {
  const int fd = f.handle;
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  const long start = st.st_size > AppendScanBytes ? st.st_size - AppendScanBytes : 0;
  unsigned char tail[AppendScanBytes];
  const std::size_t want = static_cast<std::size_t>(st.st_size - start);
  std::size_t have = 0;
  while (have < want) {
    ssize_t got;
    do got = pread(fd, tail + have, want - have, start + static_cast<long>(have));
    while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    have += static_cast<std::size_t>(got);
  }
  const void* mark = std::memchr(tail, DosCtrlZ, have);
  if (!mark) {
    f.appendStart = st.st_size;
    return true;
  }
  const long at = start + (static_cast<const unsigned char*>(mark) - tail);
  if (ftruncate(fd, at) != 0) return false;
  f.appendStart = at;
  f.cutLength = static_cast<std::uint8_t>(st.st_size - at);
  std::memcpy(f.cut, mark, f.cutLength);
  return true;
}

void Pause(long nanoseconds) {
  timespec t{0, nanoseconds};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

// An exclusive lock on the open file, waited for a few seconds at most.
constexpr int LockTries = 2500;  // of 2 ms each
bool LockFile(int fd) {
  for (int i = 0; i < LockTries; ++i) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    Pause(2'000'000);
  }
  return false;
}

// Interrupt signals are held back while a store is under way, so that it
// either completes or leaves the old file and no temporary one. A file size
// limit, or a pipe with no reader, makes the store fail instead of ending
// the program.
struct HeldSignals {
  sigset_t old;
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGXFSZ, SIGPIPE}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &old);
  }
  ~HeldSignals() {
    for (int s : {SIGXFSZ, SIGPIPE}) {
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, s);
      sigset_t pending;
      const timespec none{};
      if (!sigismember(&old, s) && sigpending(&pending) == 0 && sigismember(&pending, s))
        sigtimedwait(&one, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

// An existing file may be replaced only when it is a regular file that we
// could open for writing, as a DOS create would require.
bool MayReplace(int dir, const char* entry, struct stat& st) {
  if (fstatat(dir, entry, &st, 0) != 0 || !S_ISREG(st.st_mode) || IsReadOnly(st)) return false;
  const int fd = openat(dir, entry, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// True when the start of the file holds a NUL byte: it is no text.
bool HoldsNul(int dir, const char* entry) {
  const int fd = openat(dir, entry, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // unreadable: not known to be a text
  static unsigned char head[64 * 1024];
  const ssize_t n = ReadSome(fd, head, sizeof head);
  close(fd);
  return n < 0 || (n > 0 && std::memchr(head, 0, static_cast<std::size_t>(n)) != nullptr);
}

// A device or a pipe holds no contents to replace: the data goes to it, as
// a DOS create of a device name (NUL, CON) would send it there.
bool IsStream(int dir, const char* entry) {
  struct stat st;
  return fstatat(dir, entry, &st, 0) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) &&
         !IsReadOnly(st);
}

bool WriteStream(int dir, const char* entry, const void* data, std::size_t n) {
  DosConsoleFlush();  // the stream may be the console itself: what came first stays first
  // non-blocking only for the open: a pipe with no reader fails at once
  const int fd = openat(dir, entry, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const int flags = fcntl(fd, F_GETFL);
  bool ok = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, data, n);
  if (close(fd) != 0) ok = false;
  return ok;
}

unsigned gStoreCounter = 0;
bool gNameless = true;  // temporaries without a name, where the file system makes them

constexpr const char* TemporaryPattern = ".store-%ld-%u.tmp";

// The process that made a temporary name of ours, or 0 when it is none.
long TemporaryOwner(const char* name) {
  long pid = 0;
  unsigned n = 0;
  char tail[8] = {};
  if (std::sscanf(name, ".store-%ld-%u.tm%7s", &pid, &n, tail) != 3 || std::strcmp(tail, "p") != 0) return 0;
  char again[64];
  std::snprintf(again, sizeof again, TemporaryPattern, pid, n);
  return std::strcmp(again, name) == 0 && pid > 0 ? pid : 0;
}

// Removes the temporaries that stores of dead processes left in dir.
void RemoveStaleTemporaries(int dir) {
  const int list = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list < 0) return;  // a folder we may only enter
  ForEachEntry(list, [&](const char* name) {
    const long pid = TemporaryOwner(name);
    if (pid && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) unlinkat(dir, name, 0);
  });
  close(list);
}

// A new named file beside the target; a name left over from an earlier run
// that is still running is passed by.
int CreateNamedTemporary(int dir, char (&tmp)[64]) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::snprintf(tmp, sizeof tmp, TemporaryPattern, static_cast<long>(getpid()), gStoreCounter++);
    const int fd = openat(dir, tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A temporary file being written: either without a name (fd open, to be
// linked in) or under the name tmp.
struct Temporary {
  int fd = -1;
  bool nameless = false;
  char tmp[64] = {};
};

// Writes the data into a new temporary beside the target and flushes it.
// old: the file being replaced, whose owner and permission bits the new one
// takes (the owner only where we may give it away, as root may).
bool WriteTemporary(int dir, Temporary& t, const void* data, std::size_t n, const struct stat* old) {
  t = Temporary{};
  if (gNameless) t.fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  t.nameless = t.fd >= 0;
  if (!t.nameless) t.fd = CreateNamedTemporary(dir, t.tmp);
  if (t.fd < 0) return false;
  if (old && fchown(t.fd, old->st_uid, old->st_gid) != 0) {}  // not ours to give: keep ours
  bool ok = (!old || fchmod(t.fd, old->st_mode & 07777) == 0) && WriteAll(t.fd, data, n) && fsync(t.fd) == 0;
  if (!ok) {
    close(t.fd);
    if (!t.nameless) unlinkat(dir, t.tmp, 0);
    t.fd = -1;
  }
  return ok;
}

// Gives a nameless temporary the name entry; never replaces an entry.
bool LinkNameless(const Temporary& t, int dir, const char* entry) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", t.fd);
  return linkat(AT_FDCWD, self, dir, entry, AT_SYMLINK_FOLLOW) == 0;
}

// Gives the temporary the name unless an entry of that name is there. File
// systems without a rename that refuses to replace take a second link.
// Closes the temporary.
DosNewFile PlaceNew(int dir, Temporary& t, const char* entry) {
  int rc, err;
  if (t.nameless) {
    rc = LinkNameless(t, dir, entry) ? 0 : -1;
    err = errno;
  } else {
    rc = renameat2(dir, t.tmp, dir, entry, RENAME_NOREPLACE);
    bool placed = rc == 0;
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
      rc = linkat(dir, t.tmp, dir, entry, 0);
      placed = false;  // the temporary name is still there
    }
    err = errno;
    if (!placed) unlinkat(dir, t.tmp, 0);
  }
  if (close(t.fd) != 0 && rc == 0) rc = -1, err = EIO;
  if (rc == 0) return DosNewFile::Created;
  return err == EEXIST ? DosNewFile::Exists : DosNewFile::Failed;
}

// Puts the temporary in the place of entry, replacing it. A nameless one
// gets a name for the moment of the rename. Closes the temporary.
bool PlaceOver(int dir, Temporary& t, const char* entry) {
  if (t.nameless) {
    for (int attempt = 0; attempt < 100 && t.nameless; ++attempt) {
      std::snprintf(t.tmp, sizeof t.tmp, TemporaryPattern, static_cast<long>(getpid()), gStoreCounter++);
      if (LinkNameless(t, dir, t.tmp)) t.nameless = false;
      else if (errno != EEXIST) break;
    }
    if (t.nameless) {
      close(t.fd);
      return false;
    }
  }
  bool ok = close(t.fd) == 0;
  ok = ok && renameat(dir, t.tmp, dir, entry) == 0;
  if (!ok) unlinkat(dir, t.tmp, 0);
  return ok;
}

// Writes data into a temporary of dir, by the nameless way when the system
// allows it to the end, else by the named one.
template <typename Place>
auto Store(int dir, const void* data, std::size_t n, const struct stat* old, Place place,
           decltype(place(std::declval<Temporary&>())) failed) {
  RemoveStaleTemporaries(dir);
  Temporary t;
  if (!WriteTemporary(dir, t, data, n, old)) return failed;
  if (t.nameless) {
    // a system without /proc cannot link it in: the named way instead
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", t.fd);
    if (access(self, F_OK) != 0) {
      close(t.fd);
      const bool keep = gNameless;
      gNameless = false;
      const bool ok = WriteTemporary(dir, t, data, n, old);
      gNameless = keep;
      if (!ok) return failed;
    }
  }
  return place(t);
}

}  // namespace

void DosUseNamelessTemporaries(bool use) { gNameless = use; }

bool DosOpenExisting(DosFile& f, std::string_view name) {
  return OpenAt(f, name, O_RDWR, Want::AnyButDirectory);
}

bool DosOpenLocked(DosFile& f, std::string_view name, bool& busy) {
  busy = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!OpenAt(f, name, O_RDWR, Want::RegularFile)) return false;
    if (!LockFile(f.handle)) {
      busy = true;
      DosClose(f);
      return false;
    }
    // a store may have put a new file in the place of the one we waited for
    DosPath path;
    struct stat held, now;
    bool same = false;
    if (DosResolvePath(name, path)) {
      same = path.exists && fstat(f.handle, &held) == 0 && fstatat(path.dirFd, path.entry, &now, 0) == 0 &&
             held.st_dev == now.st_dev && held.st_ino == now.st_ino;
      DosReleasePath(path);
    }
    if (same) return true;
    DosClose(f);
  }
  return false;
}

bool DosOpenFileRead(DosFile& f, std::string_view name) {
  return OpenAt(f, name, O_RDONLY, Want::RegularFile);
}

bool DosOpenRead(DosFile& f, std::string_view name) {
  return OpenAt(f, name, O_RDONLY, Want::AnyButDirectory);
}

bool DosCreate(DosFile& f, std::string_view name) {
  return OpenAt(f, name, O_RDWR | O_CREAT | O_TRUNC, Want::NewOrRegular);
}

bool DosOpenAppend(DosFile& f, std::string_view name) {
  if (!OpenAt(f, name, O_RDWR | O_APPEND, Want::RegularFile)) return false;
  if (!CutAtEndMark(f)) {
    DosClose(f);
    return false;
  }
  return true;
}

bool DosUndoAppend(DosFile& f) {
  if (f.handle < 0 || f.appendStart < 0 || !DropReadAhead(f)) return false;
  return ftruncate(f.handle, f.appendStart) == 0 && WriteAll(f.handle, f.cut, f.cutLength);
}

bool DosClose(DosFile& f) {
  if (f.handle < 0) return false;
  const bool ok = close(f.handle) == 0 && !f.failed;
  Reset(f, -1);
  return ok;
}

bool DosFileExists(std::string_view name) {
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  struct stat st;
  const bool found = path.exists && fstatat(path.dirFd, path.entry, &st, 0) == 0 && !S_ISDIR(st.st_mode);
  DosReleasePath(path);
  return found;
}

bool DosStoreFile(std::string_view name, const void* data, std::size_t n, DosStoreRules rules) {
  HeldSignals held;
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  if (path.exists && !rules.regularOnly && IsStream(path.dirFd, path.entry)) {
    const bool written = WriteStream(path.dirFd, path.entry, data, n);
    DosReleasePath(path);
    return written;
  }
  struct stat old;
  bool ok = !path.exists || (MayReplace(path.dirFd, path.entry, old) &&
                             (rules.oldSizeMax < 0 || old.st_size <= rules.oldSizeMax) &&
                             !(rules.textOnly && HoldsNul(path.dirFd, path.entry)));
  const int dir = path.dirFd;
  const char* entry = path.entry;
  ok = ok && Store(dir, data, n, path.exists ? &old : nullptr,
                   [&](Temporary& t) { return PlaceOver(dir, t, entry); }, false);
  if (ok) fsync(dir);  // the rename itself; a directory we may only enter cannot be synced
  DosReleasePath(path);
  return ok;
}

DosNewFile DosStoreNewFile(std::string_view name, const void* data, std::size_t n) {
  HeldSignals held;
  DosPath path;
  if (!DosResolvePath(name, path)) return DosNewFile::Failed;
  DosNewFile result = DosNewFile::Exists;
  const int dir = path.dirFd;
  const char* entry = path.entry;
  if (!path.exists)
    result = Store(dir, data, n, nullptr, [&](Temporary& t) { return PlaceNew(dir, t, entry); },
                   DosNewFile::Failed);
  if (result == DosNewFile::Created) fsync(dir);  // the new entry
  DosReleasePath(path);
  return result;
}

DosNewFile DosStoreNewText(std::string_view name, const std::string_view* lines, std::size_t count) {
  static char image[4096];
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (n + lines[i].size() * DosTextBytesMax + DosLineEndBytesMax > sizeof image) return DosNewFile::Failed;
    n += DosTextToOutside(lines[i], true, image + n);
  }
  return DosStoreNewFile(name, image, n);
}

bool DosAppendTextLine(std::string_view name, std::string_view text) {
  constexpr std::size_t LineMax = 1024;
  static char line[LineMax * DosTextBytesMax + DosLineEndBytesMax];
  if (text.size() > LineMax) return false;
  const std::size_t n = DosTextToOutside(text, true, line);
  HeldSignals held;
  DosFile f;
  if (!OpenAt(f, name, O_RDWR | O_APPEND, Want::RegularFile)) return false;
  // the lock keeps the end-mark cut and the line of one program together
  bool ok = LockFile(f.handle) && CutAtEndMark(f);
  if (ok) {
    ssize_t put;
    do put = write(f.handle, line, n); while (put < 0 && errno == EINTR);
    ok = put == static_cast<ssize_t>(n) && fdatasync(f.handle) == 0;
    if (!ok) DosUndoAppend(f);
  }
  return DosClose(f) && ok;
}

bool DosSync(DosFile& f) {
  if (f.handle < 0) return false;
  // EINVAL and EROFS: a device or a pipe, which keeps no data to flush
  if (fdatasync(f.handle) == 0 || errno == EINVAL || errno == EROFS) return true;
  f.failed = true;
  return false;
}

long DosFileSize(DosFile& f) {
  struct stat st;
  if (f.handle < 0 || fstat(f.handle, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

bool DosSeek(DosFile& f, long offset) {
  if (f.handle < 0 || offset < 0) return false;
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
  f.peekedBytes = 0;
  return lseek(f.handle, offset, SEEK_SET) >= 0;
}

bool DosTruncate(DosFile& f, long size) {
  return f.handle >= 0 && size >= 0 && DropReadAhead(f) && ftruncate(f.handle, size) == 0;
}

std::size_t DosRead(DosFile& f, void* data, std::size_t n) {
  if (f.handle < 0) return 0;
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  f.peekedBytes = 0;
  if (f.bufPos < f.bufFill) {  // what the text reads fetched ahead comes first
    std::size_t take = f.bufFill - f.bufPos;
    if (take > n) take = n;
    std::memcpy(out, f.buf + f.bufPos, take);
    f.bufPos += static_cast<std::uint32_t>(take);
    done = take;
  }
  while (done < n) {
    const ssize_t got = ReadSome(f.handle, out + done, n - done);
    if (got < 0) f.failed = true;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool DosWrite(DosFile& f, const void* data, std::size_t n) {
  if (f.handle < 0) return false;
  if (!DropReadAhead(f) || !WriteAll(f.handle, data, n)) {
    f.failed = true;
    return false;
  }
  return true;
}

int DosTextPeek(DosFile& f) {
  if (f.peekedBytes) return f.peeked;
  if (f.bufPos >= f.bufFill && !Fill(f)) return -1;
  const unsigned char b = f.buf[f.bufPos];
  std::uint8_t ch = b;
  std::size_t took = 1;
  if (b == DosCtrlZ) return -1;
  if (b >= 0x80) {
    Fill(f, 4);
    took = DosTextDecode(f.buf + f.bufPos, f.bufFill - f.bufPos, true, ch);
  }
  f.peeked = ch;
  f.peekedBytes = static_cast<std::uint8_t>(took);
  return ch;
}

int DosTextGet(DosFile& f) {
  const int c = DosTextPeek(f);
  if (c < 0) return c;
  if (c == 0 && f.peekedBytes == 1) f.sawNul = true;
  f.bufPos += f.peekedBytes;
  f.taken += f.peekedBytes;
  f.peekedBytes = 0;
  return c;
}

bool DosTextAtEnd(DosFile& f) { return DosTextPeek(f) < 0; }

bool DosTextAtLineEnd(DosFile& f) {
  const int c = DosTextPeek(f);
  return c < 0 || (f.peekedBytes == 1 && IsLineEndByte(static_cast<unsigned char>(c)));
}

void DosTextSkipLine(DosFile& f) {
  // Line ends and the end mark are single bytes that no UTF-8 sequence
  // holds, so the rest of a line is passed over without decoding it.
  f.peekedBytes = 0;
  while (Fill(f)) {
    const unsigned char* p = f.buf + f.bufPos;
    const unsigned char* end = f.buf + f.bufFill;
    const unsigned char* q = p;
    bool stop = false;
    // eight bytes at a time while none of them is below 32
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    while (end - q >= 8) {
      std::uint64_t x;
      std::memcpy(&x, q, 8);
      if (((x - Ones * 0x20) & ~x & (Ones * 0x80)) != 0) break;
      q += 8;
    }
    for (; q < end; ++q) {
      if (*q >= 0x20) continue;
      if (*q == 0) f.sawNul = true;
      if (IsLineEndByte(*q) || *q == DosCtrlZ) {
        stop = true;
        break;
      }
    }
    f.bufPos += static_cast<std::uint32_t>(q - p);
    f.taken += q - p;
    if (stop) break;
  }
  // the line end: CR, LF or CR LF (a Ctrl-Z or the end stays)
  if (!Fill(f, 2) || f.buf[f.bufPos] == DosCtrlZ) return;
  const bool cr = f.buf[f.bufPos] == '\r';
  std::uint32_t n = 1;
  if (cr && f.bufPos + 1 < f.bufFill && f.buf[f.bufPos + 1] == '\n') n = 2;
  f.bufPos += n;
  f.taken += n;
}

void DosTextSkipBlanks(DosFile& f) {
  for (;;) {
    if (f.peekedBytes == 1) f.peekedBytes = 0;  // an ASCII character: the buffer says the same
    if (!f.peekedBytes) {  // blank ASCII bytes straight from the buffer
      while (f.bufPos < f.bufFill && f.buf[f.bufPos] <= ' ' && f.buf[f.bufPos] != 0 &&
             f.buf[f.bufPos] != DosCtrlZ) {
        ++f.bufPos;
        ++f.taken;
      }
      if (f.bufPos < f.bufFill && f.buf[f.bufPos] > ' ' && f.buf[f.bufPos] < 0x80) return;  // a word starts
    }
    const int c = DosTextPeek(f);
    if (c < 0 || c > ' ') return;
    DosTextGet(f);
    if (f.sawNul) return;
  }
}

std::size_t DosTextWordPiece(DosFile& f, char* out, std::size_t cap) {
  std::size_t n = 0;
  while (n < cap) {
    if (f.peekedBytes == 1) f.peekedBytes = 0;  // an ASCII character: the buffer says the same
    if (!f.peekedBytes) {  // ASCII word bytes straight from the buffer
      while (n < cap && f.bufPos < f.bufFill && f.buf[f.bufPos] > ' ' && f.buf[f.bufPos] < 0x80) {
        out[n++] = static_cast<char>(f.buf[f.bufPos++]);
        ++f.taken;
      }
      if (n == cap) break;
      if (f.bufPos < f.bufFill && f.buf[f.bufPos] <= ' ') break;  // a blank ends the word
    }
    const int c = DosTextPeek(f);
    if (c <= ' ') break;  // the end (-1) or a blank
    out[n++] = static_cast<char>(DosTextGet(f));
  }
  return n;
}

long DosTextTaken(const DosFile& f) { return f.taken; }

void DosReadLimit(DosFile& f, long limit) { f.readLimit = limit; }

bool DosReadLine(DosFile& f, char* text, std::size_t cap, std::size_t& len) {
  len = 0;
  if (DosTextAtEnd(f)) return false;
  while (!DosTextAtLineEnd(f)) {
    const int c = DosTextGet(f);
    if (len < cap) text[len++] = static_cast<char>(c);
  }
  DosTextSkipLine(f);
  return true;
}

bool DosWriteText(DosFile& f, std::string_view text) { return DosWrite(f, text.data(), text.size()); }

bool DosWriteLine(DosFile& f, std::string_view text) {
  return DosWriteText(f, text) && DosWriteText(f, "\r\n");
}
