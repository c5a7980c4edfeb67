#include "platform/dos/DosFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/DosNames.h"

namespace {

constexpr long AppendScanBytes = DosAppendScanBytes;  // DOS looks for Ctrl-Z in the last block

// A file without any write permission bit is read-only, also for root, as
// the DOS read-only attribute is for every program.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

void Reset(DosFile& f, int handle) {
  f.handle = handle;
  f.failed = false;
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
  f.appendStart = -1;
  f.cutLength = 0;
}

// Opens name in its resolved directory; existing says whether the entry must
// already be there.
bool OpenAt(DosFile& f, std::string_view name, int flags, bool existing) {
  Reset(f, -1);
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  // checked before the open, which may empty the file
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st;
  bool ok = path.exists ? fstatat(path.dirFd, path.entry, &st, 0) == 0 && !S_ISDIR(st.st_mode) &&
                              !(writing && IsReadOnly(st))
                        : !existing;
  const int fd = ok ? openat(path.dirFd, path.entry, flags | O_CLOEXEC, 0666) : -1;
  DosReleasePath(path);
  if (fd < 0) return false;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // the entry may have changed meanwhile
    close(fd);
    return false;
  }
  Reset(f, fd);
  return true;
}

// Moves the kernel position back to the logical one before a seek or write.
bool DropReadAhead(DosFile& f) {
  const long ahead = f.bufFill - f.bufPos;
  f.bufPos = f.bufFill = 0;
  f.physicalEnd = false;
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

// Refills the read-ahead; false at the physical end or on an error.
bool Fill(DosFile& f) {
  if (f.bufPos < f.bufFill) return true;
  if (f.handle < 0 || f.physicalEnd) return false;
  const ssize_t got = ReadSome(f.handle, f.buffer, DosBufferSize);
  f.bufPos = 0;
  f.bufFill = got > 0 ? static_cast<std::uint16_t>(got) : 0;
  if (got < 0) f.failed = true;
  if (got <= 0) f.physicalEnd = true;
  return got > 0;
}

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

// A device or a pipe holds no contents to replace: the data goes to it, as
// a DOS create of a device name (NUL, CON) would send it there.
bool IsStream(int dir, const char* entry) {
  struct stat st;
  return fstatat(dir, entry, &st, 0) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) &&
         !IsReadOnly(st);
}

bool WriteStream(int dir, const char* entry, const void* data, std::size_t n) {
  // non-blocking only for the open: a pipe with no reader fails at once
  const int fd = openat(dir, entry, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const int flags = fcntl(fd, F_GETFL);
  bool ok = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, data, n);
  if (close(fd) != 0) ok = false;
  return ok;
}

unsigned gStoreCounter = 0;

// A new file beside the target; a name left over from an earlier run that
// was killed is passed by.
int CreateTemporary(int dir, char (&tmp)[64]) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::snprintf(tmp, sizeof tmp, ".store-%ld-%u.tmp", static_cast<long>(getpid()), gStoreCounter++);
    const int fd = openat(dir, tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// old: the file being replaced, whose owner and permission bits the new one
// takes (the owner only where we may give it away, as root may).
bool WriteTemporary(int dir, char (&tmp)[64], const void* data, std::size_t n,
                    const struct stat* old) {
  const int fd = CreateTemporary(dir, tmp);
  if (fd < 0) return false;
  if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {}  // not ours to give: keep ours
  bool ok = (!old || fchmod(fd, old->st_mode & 07777) == 0) && WriteAll(fd, data, n) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (!ok) unlinkat(dir, tmp, 0);
  return ok;
}

// Gives the temporary file the name unless an entry of that name is there.
// File systems without a rename that refuses to replace take a second link.
DosNewFile PlaceNew(int dir, const char* tmp, const char* entry) {
  int rc = renameat2(dir, tmp, dir, entry, RENAME_NOREPLACE);
  bool placed = rc == 0;
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
    rc = linkat(dir, tmp, dir, entry, 0);
    placed = false;  // the temporary name is still there
  }
  const int err = errno;
  if (!placed) unlinkat(dir, tmp, 0);
  if (rc == 0) return DosNewFile::Created;
  return err == EEXIST ? DosNewFile::Exists : DosNewFile::Failed;
}

}  // namespace

bool DosOpenExisting(DosFile& f, std::string_view name) { return OpenAt(f, name, O_RDWR, true); }

bool DosOpenRead(DosFile& f, std::string_view name) { return OpenAt(f, name, O_RDONLY, true); }

bool DosCreate(DosFile& f, std::string_view name) {
  return OpenAt(f, name, O_RDWR | O_CREAT | O_TRUNC, false);
}

bool DosOpenAppend(DosFile& f, std::string_view name) {
  if (!OpenAt(f, name, O_RDWR | O_APPEND, true)) return false;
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

bool DosStoreFile(std::string_view name, const void* data, std::size_t n) {
  HeldSignals held;
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  if (path.exists && IsStream(path.dirFd, path.entry)) {
    const bool written = WriteStream(path.dirFd, path.entry, data, n);
    DosReleasePath(path);
    return written;
  }
  struct stat old;
  bool ok = !path.exists || MayReplace(path.dirFd, path.entry, old);
  char tmp[64];
  ok = ok && WriteTemporary(path.dirFd, tmp, data, n, path.exists ? &old : nullptr);
  if (ok && renameat(path.dirFd, tmp, path.dirFd, path.entry) != 0) {
    unlinkat(path.dirFd, tmp, 0);
    ok = false;
  }
  if (ok) fsync(path.dirFd);  // the rename itself; a directory we may only enter cannot be synced
  DosReleasePath(path);
  return ok;
}

DosNewFile DosStoreNewFile(std::string_view name, const void* data, std::size_t n) {
  HeldSignals held;
  DosPath path;
  if (!DosResolvePath(name, path)) return DosNewFile::Failed;
  DosNewFile result = DosNewFile::Exists;
  char tmp[64];
  if (!path.exists)
    result = WriteTemporary(path.dirFd, tmp, data, n, nullptr) ? PlaceNew(path.dirFd, tmp, path.entry)
                                                               : DosNewFile::Failed;
  if (result == DosNewFile::Created) fsync(path.dirFd);  // the new entry
  DosReleasePath(path);
  return result;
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
  return lseek(f.handle, offset, SEEK_SET) >= 0;
}

bool DosTruncate(DosFile& f, long size) {
  return f.handle >= 0 && size >= 0 && DropReadAhead(f) && ftruncate(f.handle, size) == 0;
}

std::size_t DosRead(DosFile& f, void* data, std::size_t n) {
  if (f.handle < 0) return 0;
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  if (f.bufPos < f.bufFill) {  // what the text reads fetched ahead comes first
    std::size_t take = f.bufFill - f.bufPos;
    if (take > n) take = n;
    std::memcpy(out, f.buffer + f.bufPos, take);
    f.bufPos = static_cast<std::uint16_t>(f.bufPos + take);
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
  if (!Fill(f)) return -1;
  const unsigned char c = f.buffer[f.bufPos];
  return c == DosCtrlZ ? -1 : c;
}

int DosTextGet(DosFile& f) {
  const int c = DosTextPeek(f);
  if (c >= 0) ++f.bufPos;
  return c;
}

bool DosTextAtEnd(DosFile& f) { return DosTextPeek(f) < 0; }

bool DosTextAtLineEnd(DosFile& f) {
  const int c = DosTextPeek(f);
  return c < 0 || c == '\r' || c == '\n';
}

void DosTextSkipLine(DosFile& f) {
  while (!DosTextAtLineEnd(f)) DosTextGet(f);
  if (DosTextGet(f) == '\r' && DosTextPeek(f) == '\n') DosTextGet(f);
}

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
