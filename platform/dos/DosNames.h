#pragma once
// DOS file names on the Linux file system.
//
// A name is used whole, however long, and resolved the way DOS would find
// it, one path component at a time:
//   - '\' and '/' both separate components; empty components are skipped.
//   - A leading drive letter and colon ("A:", "c:") is dropped. Every drive
//     letter stands for the one Linux file system, whose current directory is
//     every drive's current directory: "A:X.DAT" is X.DAT in the current
//     directory, "A:\DATA\X.DAT" is /DATA/X.DAT (or /data/x.dat, ...).
//   - A name starting with a separator starts at the root, any other at the
//     current folder (DosSetCurrentFolder; the process's own by default).
//   - Each component matches a directory entry without regard to the case of
//     the letters a-z/A-Z: DETROIT.DAT finds detroit.dat, Detroit.Dat or
//     DETROIT.DAT. An entry spelt exactly as given wins; among several others
//     the one first in byte order is taken, so the choice never depends on
//     the order of the directory.
//   - A last component that matches nothing names a new file, created under
//     its spelling as given, in the resolved directory.
// An empty name, a name ending in a separator, or a directory on the way
// that cannot be found or entered resolves to nothing.
#include <cstddef>
#include <string_view>

// Where a name leads: an open directory and the entry's spelling in it.
struct DosPath {
  int dirFd = -1;          // open directory; DosReleasePath closes it
  char entry[256] = {};    // NUL-terminated spelling of the entry
  bool exists = false;     // an entry of that name is present
};

// Resolves name as described above. False when it resolves to nothing
// (then path holds no open directory).
bool DosResolvePath(std::string_view name, DosPath& path);
void DosReleasePath(DosPath& path);

// The folder in which relative names are resolved from now on, as a name
// of the system (an absolute path; on Linux "/proc/self/fd/N" is the open
// folder N itself, whatever becomes of its name); empty: the program's own
// current folder. False, with the
// setting unchanged, when the name is too long for the platform.
bool DosSetCurrentFolder(std::string_view folder);

// The absolute form of name as it resolves now (drive letter, separators
// and case as found; a missing last component as given), so that it keeps
// naming the same file whatever the current folder is later. False when it
// resolves to nothing, does not fit in cap bytes, or its folder has no name
// that leads to it (removed, or out of our sight).
bool DosFullName(std::string_view name, char* out, std::size_t cap, std::size_t& len);

// True when both names lead to one file. Where both exist, on Linux the same
// device and inode (so links and every spelling count); otherwise, and on
// DOS, the same full name.
bool DosSameFile(std::string_view a, std::string_view b);

// What DosSameFile compares, taken with the full name in one resolution: whether
// the file exists and, on Linux, its device and inode (DOS keeps none).
struct DosFileId {
  bool exists = false;
  unsigned long long dev = 0, ino = 0;
};
bool DosFullNameAndId(std::string_view name, char* out, std::size_t cap, std::size_t& len, DosFileId& id);

// DosSameFile for two full names with the identities taken with them: nothing is
// resolved again.
bool DosSameFullNames(std::string_view a, const DosFileId& idA, std::string_view b, const DosFileId& idB);
