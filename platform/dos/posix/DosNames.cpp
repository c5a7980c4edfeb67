/*
 * Resolves DOS style names, with either slash and an optional drive letter, on a file system that
 * tells upper from lower case. DosResolvePath walks a name folder by folder and ends with an open
 * directory and the entry's name in it, which the caller must give back through DosReleasePath.
 * Full names and file identities are built on that walk. Two names are compared by device and
 * inode when both files exist, else letter by letter. Relative names start at the folder kept in
 * gFolder, so changing it affects the calls that follow.
 */
#include "platform/dos/DosNames.h"

#include "platform/dos/posix/DirectoryEntries.h"
#include "platform/dos/posix/DosFileShared.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

char gFolder[PATH_MAX] = "";  // where relative names start; empty: our own folder

constexpr std::size_t EntryMax = sizeof(DosPath::entry) - 1;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameIgnoringCase(std::string_view a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i)
    if (b[i] == '\0' || Upper(a[i]) != Upper(b[i])) return false;
  // All of a matched, so b must end here too: READ does not match README.
  return b[i] == '\0';
}

// The length is not checked: from may hold 255 bytes at most, which the EntryMax test in
// DosResolvePath ensures for each component.
void Copy(char (&to)[256], std::string_view from) {
  std::memcpy(to, from.data(), from.size());
  to[from.size()] = '\0';
}

// Finds the entry of dir that matches name; its spelling goes to found.
// The exact spelling wins, otherwise the first match in byte order.
bool FindEntry(int dir, std::string_view name, char (&found)[256]) {
  Copy(found, name);
  struct stat st;
  if (fstatat(dir, found, &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  bool any = false;
  ForEachEntry(dir, [&](const char* entry) {
    if (!SameIgnoringCase(name, entry)) return;
    // A match is as long as name, so it fits found. With README and Readme both present, readme
    // finds README, because 'E' sorts before 'e'.
    if (!any || std::strcmp(entry, found) < 0) std::strcpy(found, entry);
    any = true;
  });
  return any;
}

int OpenDirectory(int at, const char* name) {
  int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // O_PATH needs no read permission on the folder itself. Entries can be reached through such a
  // descriptor but not listed, so only exact spellings are found there.
  if (fd < 0) fd = openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC);  // enter only
  return fd;
}

// Splits off the next component; false when none is left.
bool NextComponent(std::string_view& rest, std::string_view& comp) {
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return false;
  std::size_t n = 0;
  while (n < rest.size() && !IsSeparator(rest[n])) ++n;
  // For \A\B.TXT the first call gives A and leaves \B.TXT; comp points into the caller's name and
  // is not terminated.
  comp = rest.substr(0, n);
  rest.remove_prefix(n);
  return true;
}

}  // namespace

bool DosResolvePath(std::string_view name, DosPath& path) {
  path = DosPath{};
  if (name.size() >= 2 && name[1] == ':' && Upper(name[0]) >= 'A' && Upper(name[0]) <= 'Z')
    name.remove_prefix(2);
  if (name.empty() || IsSeparator(name.back())) {
    errno = name.empty() ? ENOENT : EISDIR;
    return false;
  }
  // A NUL would end the name early in the system calls, which would then act on a different entry.
  if (name.find('\0') != std::string_view::npos) {
    errno = EINVAL;
    return false;
  }

  const char* start = IsSeparator(name.front()) ? "/" : gFolder[0] ? gFolder : ".";
  int dir = OpenDirectory(AT_FDCWD, start);
  if (dir < 0) return false;
  std::string_view rest = name, comp;
  while (NextComponent(rest, comp)) {
    if (comp.size() > EntryMax) {
      errno = ENAMETOOLONG;
      break;
    }
    const bool last = rest.find_first_not_of("\\/") == std::string_view::npos;
    char found[256];
    if (!last) {  // a folder spelt exactly as given is entered at once: one call, not three
      Copy(found, comp);
      const int next = OpenDirectory(dir, found);
      if (next >= 0) {
        close(dir);
        dir = next;
        continue;
      }
    }
    const bool exists = FindEntry(dir, comp, found);
    if (last) {
      // The descriptor now belongs to path. A missing last entry is still a success, so that
      // callers can create it.
      path.dirFd = dir;
      path.exists = exists;
      if (exists) {
        std::memcpy(path.entry, found, sizeof found);
      } else {
        // A new entry keeps the caller's spelling, while an existing one is reported as the folder
        // spells it.
        Copy(path.entry, comp);
      }
      return true;
    }
    if (!exists) {
      errno = ENOENT;
      break;
    }
    const int next = OpenDirectory(dir, found);
    // The old folder is closed even when the next one fails to open, so the return below has
    // nothing left to release.
    close(dir);
    dir = next;
    if (dir < 0) return false;
  }
  close(dir);
  return false;
}

void DosReleasePath(DosPath& path) {
  if (path.dirFd >= 0) close(path.dirFd);
  path.dirFd = -1;
}

bool DosSetCurrentFolder(std::string_view folder) {
  // One byte stays free for the terminator. A refused folder leaves the earlier setting in place;
  // whether the folder exists only shows when a name is resolved.
  if (folder.size() >= sizeof gFolder || folder.find('\0') != std::string_view::npos) return false;
  if (!folder.empty()) std::memcpy(gFolder, folder.data(), folder.size());  // an empty view may hold no pointer
  gFolder[folder.size()] = '\0';
  return true;
}

namespace {
// The result in out is not terminated; len gives its length and stays 0 on failure. The id is
// filled in before the name is built, so it may be set even when the call fails.
bool FullName(std::string_view name, char* out, std::size_t cap, std::size_t& len, DosFileId* id) {
  len = 0;
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  if (id != nullptr) {
    struct stat st;
    *id = DosFileId{};
    if (path.exists && fstatat(path.dirFd, path.entry, &st, 0) == 0) *id = {true, st.st_dev, st.st_ino};
  }
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", path.dirFd);
  char dir[PATH_MAX];
  const ssize_t n = readlink(link, dir, sizeof dir);
  // A result that fills the whole buffer may have been cut short, and the terminator below needs
  // the last byte.
  bool ok = n > 0 && n < static_cast<ssize_t>(sizeof dir) && dir[0] == '/';
  if (ok) {
    // The link's text names the folder only while it is there: a removed one
    // reads "... (deleted)", a name someone else may have taken since.
    dir[n] = '\0';
    struct stat named, held;
    ok = stat(dir, &named) == 0 && fstat(path.dirFd, &held) == 0 && named.st_dev == held.st_dev &&
         named.st_ino == held.st_ino;
  }
  if (ok) {
    // In the root, n is 1 and dirLen becomes 0, so A.TXT gives /A.TXT with length 6 instead of
    // //A.TXT.
    const std::size_t dirLen = static_cast<std::size_t>(n) == 1 ? 0 : static_cast<std::size_t>(n);  // "/" alone
    const std::size_t entryLen = std::strlen(path.entry);
    ok = dirLen + 1 + entryLen <= cap;
    if (!ok) errno = ENAMETOOLONG;
    if (ok) {
      std::memcpy(out, dir, dirLen);
      out[dirLen] = '/';
      std::memcpy(out + dirLen + 1, path.entry, entryLen);
      len = dirLen + 1 + entryLen;
    }
  }
  DosReleasePath(path);
  return ok;
}
}  // namespace

bool DosFullName(std::string_view name, char* out, std::size_t cap, std::size_t& len) {
  dosfile::WhyBegin();
  return dosfile::WhyEnd(FullName(name, out, cap, len, nullptr));
}

bool DosFullNameAndId(std::string_view name, char* out, std::size_t cap, std::size_t& len, DosFileId& id) {
  dosfile::WhyBegin();
  return dosfile::WhyEnd(FullName(name, out, cap, len, &id));
}

namespace {

bool StatOf(std::string_view name, struct stat& st) {
  DosPath path;
  if (!DosResolvePath(name, path)) return false;
  const bool ok = path.exists && fstatat(path.dirFd, path.entry, &st, 0) == 0;
  DosReleasePath(path);
  return ok;
}

// Names resolve without regard to case, so a file made later under one
// spelling is found under the other.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace

bool DosSameFile(std::string_view a, std::string_view b) {
  struct stat sa, sb;
  // Links to one file count as the same file here. If either file is missing, the full names
  // decide, and a name that has none equals nothing.
  if (StatOf(a, sa) && StatOf(b, sb)) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  static char fullA[PATH_MAX];
  static char fullB[PATH_MAX];
  std::size_t lenA = 0;
  std::size_t lenB = 0;
  return DosFullName(a, fullA, sizeof fullA, lenA) && DosFullName(b, fullB, sizeof fullB, lenB) &&
         SameLetters(std::string_view(fullA, lenA), std::string_view(fullB, lenB));
}

// Works from names and identities taken earlier, without touching the disk; both names must be
// full ones, since they are compared as plain text.
bool DosSameFullNames(std::string_view a, const DosFileId& idA, std::string_view b, const DosFileId& idB) {
  if (idA.exists && idB.exists) return idA.dev == idB.dev && idA.ino == idB.ino;
  return SameLetters(a, b);
}
