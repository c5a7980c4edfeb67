// Stores: whole files replaced atomically, new files made whole or not at
// all, and the one-line append of texts.
#include "platform/dos/DosFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>

#include "platform/dos/posix/DirectoryEntries.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/posix/DosFileShared.h"
#include "platform/dos/DosNames.h"
#include "platform/dos/posix/DosTestSwitches.h"
#include "platform/dos/DosText.h"

using namespace dosfile;

namespace {

// An existing file may be replaced only when it is a regular file that we
// could open for writing, as a DOS create would require.
bool MayReplace(int dir, const char* entry, struct stat& st) {
  if (fstatat(dir, entry, &st, 0) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    WhyText("not a regular file");
    return false;
  }
  if (IsReadOnly(st)) {
    errno = EACCES;
    return false;
  }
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

// What the rules keep, with the reason.
bool RulesAllow(int dir, const char* entry, const struct stat& old, const DosStoreRules& rules) {
  if (rules.oldSizeMax >= 0 && old.st_size > rules.oldSizeMax) {
    static char reason[64];
    std::snprintf(reason, sizeof reason, "more than %ld bytes: not replaced", rules.oldSizeMax);
    WhyText(reason);
    return false;
  }
  if (rules.textOnly && HoldsNul(dir, entry)) {
    WhyText("holds a NUL byte, no text: not replaced");
    return false;
  }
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
// A named temporary must not outlive a kill: interrupts are held from its
// making on (held is emplaced then). A nameless one goes with the process.
bool WriteTemporary(int dir, Temporary& t, const void* data, std::size_t n, const struct stat* old,
                    std::optional<HeldSignals>& held) {
  t = Temporary{};
  if (gNameless) t.fd = openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  t.nameless = t.fd >= 0;
  if (!t.nameless) {
    if (!held) held.emplace(true);
    t.fd = CreateNamedTemporary(dir, t.tmp);
  }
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
  errno = err;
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
  std::optional<HeldSignals> held;
  Temporary t;
  if (!WriteTemporary(dir, t, data, n, old, held)) return failed;
  if (t.nameless) {
    // a system without /proc cannot link it in: the named way instead
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", t.fd);
    if (access(self, F_OK) != 0) {
      close(t.fd);
      const bool keep = gNameless;
      gNameless = false;
      const bool ok = WriteTemporary(dir, t, data, n, old, held);
      gNameless = keep;
      if (!ok) return failed;
    }
  }
  if (!held) held.emplace(true);  // placing it may give it a name for a moment
  return place(t);
}

// The line in one write at the end; taken back when any of it fails.
bool LineAtEnd(DosFile& f, const char* line, std::size_t n) {
  ssize_t put;
  do put = write(f.handle, line, n); while (put < 0 && errno == EINTR);
  const bool ok = put == static_cast<ssize_t>(n) && fdatasync(f.handle) == 0;
  if (!ok && ftruncate(f.handle, f.appendStart) != 0) {}  // nothing more to do: it was not written
  return ok;
}

bool PutAt(int fd, const void* data, std::size_t n, long at) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    const ssize_t put = pwrite(fd, p, n, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
    at += put;
  }
  return true;
}

// The line written over the end mark, the rest after it cut off only once
// the line is on the disk; on a failure the bytes from the mark on are put
// back (those the failed write reached lie below any file size limit).
bool LineOverMark(DosFile& f, const char* line, std::size_t n) {
  const int flags = fcntl(f.handle, F_GETFL);
  if (flags < 0 || fcntl(f.handle, F_SETFL, flags & ~O_APPEND) != 0) return false;
  const long at = f.appendStart, oldSize = at + f.cutLength;
  const long end = at + static_cast<long>(n);
  bool ok = PutAt(f.handle, line, n, at) && fdatasync(f.handle) == 0 &&
            (end >= oldSize || ftruncate(f.handle, end) == 0);
  if (!ok) {
    PutAt(f.handle, f.cut, f.cutLength, at);
    if (ftruncate(f.handle, oldSize) != 0) {}  // a file never grown past its old size
  }
  return ok;
}

}  // namespace

void DosUseNamelessTemporaries(bool use) { gNameless = use; }

namespace {
bool StoreFile(std::string_view name, const void* data, std::size_t n, DosStoreRules rules) {
  HeldSignals held(false);  // a device or pipe may take its time: it is written with interrupts let through
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  if (path.exists && !rules.regularOnly && IsStream(path.dirFd, path.entry)) {
    const bool written = WriteStream(path.dirFd, path.entry, data, n);
    DosReleasePath(path);
    return written;
  }
  struct stat old;
  bool ok = !path.exists || (MayReplace(path.dirFd, path.entry, old) && RulesAllow(path.dirFd, path.entry, old, rules));
  const int dir = path.dirFd;
  const char* entry = path.entry;
  ok = ok && Store(dir, data, n, path.exists ? &old : nullptr,
                   [&](Temporary& t) { return PlaceOver(dir, t, entry); }, false);
  if (ok) fsync(dir);  // the rename itself; a directory we may only enter cannot be synced
  DosReleasePath(path);
  return ok;
}
}  // namespace

bool DosStoreFile(std::string_view name, const void* data, std::size_t n, DosStoreRules rules) {
  WhyBegin();
  return WhyEnd(StoreFile(name, data, n, rules));
}

namespace {
DosNewFile StoreNewFile(std::string_view name, const void* data, std::size_t n) {
  HeldSignals held(false);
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
}  // namespace

DosNewFile DosStoreNewFile(std::string_view name, const void* data, std::size_t n) {
  WhyBegin();
  const DosNewFile result = StoreNewFile(name, data, n);
  WhyEnd(result != DosNewFile::Failed);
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
  HeldSignals held(false);
  DosFile f;
  if (!OpenAt(f, name, O_RDWR | O_APPEND, Want::RegularFile)) return false;
  // the lock keeps the end-mark rule and the line of one program together;
  // interrupts wait only for the writing, not for the lock
  AppendLock lock;
  bool ok = LockAppend(f.handle, lock) && FindEndMark(f);
  if (ok) {
    HeldSignals writing(true);
    ok = f.cutLength ? LineOverMark(f, line, n) : LineAtEnd(f, line, n);
  }
  ok = DosClose(f) && ok;
  UnlockAppend(lock);
  return ok;
}

