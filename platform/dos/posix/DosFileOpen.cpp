// Opening and closing, with the read-ahead buffers lent to open files,
// the end-mark cut of appends and the locks.
#include "platform/dos/DosFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/posix/DosFileShared.h"
#include "platform/dos/posix/DosLocks.h"
#include "platform/dos/DosNames.h"

namespace dosfile {
namespace {

constexpr long AppendScanBytes = DosAppendScanBytes;  // DOS looks for Ctrl-Z in the last block

// Read-ahead lent to open files: large reads make long texts cheap. Files
// beyond the pool use the record's own small buffer.
constexpr std::uint32_t PoolBufferSize = 64 * 1024;
constexpr int PoolBuffers = 2;
unsigned char gPool[PoolBuffers][PoolBufferSize];
bool gPoolLent[PoolBuffers] = {};

void ReturnBuffer(DosFile& f) {
  if (f.pool > 0) gPoolLent[f.pool - 1] = false;
  f.pool = 0;
}

// Leaves the reason in errno or with WhyText for the caller's report. OpenChecked asks twice, by
// name before the open and on the descriptor after it.
bool Acceptable(const struct stat& st, Want want) {
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (want == Want::AnyButDirectory || S_ISREG(st.st_mode)) return true;
  WhyText("not a regular file");
  return false;
}

// A file without write permission bits is read-only for every user.
bool Writable(const struct stat& st, bool writing) {
  if (!writing || !IsReadOnly(st)) return true;
  errno = EACCES;
  return false;
}

bool OpenChecked(DosFile& f, std::string_view name, int flags, Want want) {
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  // checked before the open, which may empty the file
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st;
  bool ok = path.exists ? fstatat(path.dirFd, path.entry, &st, 0) == 0 && Acceptable(st, want) && Writable(st, writing)
                        : want == Want::NewOrRegular;
  if (!path.exists && !ok) errno = ENOENT;
  // O_NONBLOCK keeps the open of a pipe without a partner from waiting; it is taken off again once
  // the file has passed the second check.
  const int fd = ok ? openat(path.dirFd, path.entry, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666) : -1;
  DosReleasePath(path);
  if (fd < 0) return false;
  const int fl = fcntl(fd, F_GETFL);
  // the entry may have changed meanwhile
  if (fstat(fd, &st) != 0 || !Acceptable(st, want) || fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    // close may overwrite errno, which still holds the reason.
    const int err = errno;
    close(fd);
    errno = err;
    return false;
  }
  Reset(f, fd);
  f.stream = !S_ISREG(st.st_mode);
  return true;
}

void Pause(long nanoseconds) {
  timespec t{0, nanoseconds};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

}  // namespace

void Reset(DosFile& f, int handle) {
  // Done before the record is reset, since the pool field tells which buffer to give back.
  ReturnBuffer(f);
  DosFileReset(f, handle);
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

bool OpenAt(DosFile& f, std::string_view name, int flags, Want want) {
  Reset(f, -1);
  WhyBegin();
  return WhyEnd(OpenChecked(f, name, flags, want));
}

// Looks for the first Ctrl-Z in the tail and notes where appends start. In a file of 1000 bytes
// with the mark at 990, inside the tail, appendStart is 990 and the last 10 bytes are kept in cut
// for DosUndoAppend. Without a mark appendStart is 1000. pread leaves the file position alone.
bool FindEndMark(DosFile& f) {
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
  f.appendStart = at;
  // Fits only while the scanned tail is at most 255 bytes; cut must hold as many.
  f.cutLength = static_cast<std::uint8_t>(st.st_size - at);
  std::memcpy(f.cut, mark, f.cutLength);
  return true;
}

bool CutAtEndMark(DosFile& f) {
  return FindEndMark(f) && (f.cutLength == 0 || ftruncate(f.handle, f.appendStart) == 0);
}

namespace {

// About 5 seconds of waiting for each WaitForLock call.
constexpr int LockTries = 2500;  // of 2 ms each
int gLockFolder = -1;
bool (*gLockWaitBreak)() = nullptr;

// A write lock of the whole file on fd, waited for.
bool WaitForLock(int fd) {
  // Start and length stay 0, which covers the file to its end however it grows. The lock belongs
  // to this open of the file, so a second open in the same program is kept out too, and it goes
  // when the last descriptor of this open is closed.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  for (int i = 0; i < LockTries; ++i) {
    if (fcntl(fd, F_OFD_SETLK, &whole) == 0) return true;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    if (gLockWaitBreak && gLockWaitBreak()) return false;
    Pause(2'000'000);
  }
  return false;
}

}  // namespace

bool LockFile(int fd) { return WaitForLock(fd); }

// The holder removes the lock file before it lets go: a lock taken on a file
// removed meanwhile is no lock, and the name is opened again.
bool LockAppend(int fd, AppendLock& lock) {
  lock = AppendLock{};
  // Without a lock folder the file itself is locked, and that lock lasts until fd is closed, not
  // until UnlockAppend.
  if (gLockFolder < 0) return WaitForLock(fd);
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  // Named after device and inode, so every spelling of the file and every hard link to it shares
  // one lock.
  std::snprintf(lock.name, sizeof lock.name, "append-%llx-%llx.lock",
                static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int held = openat(gLockFolder, lock.name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (held < 0) return false;
    if (!WaitForLock(held)) {
      close(held);
      return false;
    }
    struct stat mine, named;
    if (fstat(held, &mine) == 0 && fstatat(gLockFolder, lock.name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
      lock.fd = held;
      lock.dir = gLockFolder;
      return true;
    }
    close(held);
  }
  return false;
}

void UnlockAppend(AppendLock& lock) {
  if (lock.fd < 0) return;
  // Removed while still locked: after the close a waiter could hold a valid lock under this name,
  // and removing it then would let a third program lock a new file beside it.
  unlinkat(lock.dir, lock.name, 0);
  close(lock.fd);
  lock.fd = -1;
}

}  // namespace dosfile

using namespace dosfile;

// Keeps its own duplicate, so the caller still owns dirFd; a negative one turns the folder off. An
// AppendLock remembers the descriptor number, so the folder must not change while one is held.
void DosUseLockFolder(int dirFd) {
  if (gLockFolder >= 0) close(gLockFolder);
  gLockFolder = dirFd >= 0 ? fcntl(dirFd, F_DUPFD_CLOEXEC, 0) : -1;
}

void DosSetLockWaitBreak(bool (*broken)()) { gLockWaitBreak = broken; }

bool DosOpenExisting(DosFile& f, std::string_view name) {
  return OpenAt(f, name, O_RDWR, Want::AnyButDirectory);
}

namespace {
// busy is set when the lock was not gained; false without it means the open failed or the name
// kept leading elsewhere for 100 attempts.
bool OpenLocked(DosFile& f, std::string_view name, bool& busy) {
  busy = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!OpenAt(f, name, O_RDWR, Want::RegularFile)) return false;
    if (!LockFile(f.handle)) {
      busy = true;
      WhyText("locked by another program");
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
}  // namespace

bool DosOpenLocked(DosFile& f, std::string_view name, bool& busy) {
  WhyBegin();
  return WhyEnd(OpenLocked(f, name, busy));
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
  // Reading is needed to find the end mark; O_APPEND puts each write at the end left by the cut.
  if (!OpenAt(f, name, O_RDWR | O_APPEND, Want::RegularFile)) return false;
  if (!CutAtEndMark(f)) {
    DosClose(f);
    return false;
  }
  return true;
}

// Takes the file back to its content before DosOpenAppend: in the example at FindEndMark it is cut
// to 990 and the 10 kept bytes are written again, which gives 1000. A negative appendStart is
// refused.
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
  // Follows links, so one that leads nowhere does not count; devices and pipes do.
  const bool found = path.exists && fstatat(path.dirFd, path.entry, &st, 0) == 0 && !S_ISDIR(st.st_mode);
  DosReleasePath(path);
  return found;
}

