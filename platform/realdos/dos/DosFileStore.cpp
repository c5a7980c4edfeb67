// Whole-file stores as safe as DOS allows: the data goes to a new file in
// the same directory, is committed to disk (INT 21h 68h), and only then
// takes the name. DOS cannot rename over a file, so a replace deletes the
// old file first; a crash between the two leaves the new contents under the
// temporary name and nothing under the old one.
#include "platform/dos/DosFile.h"
#include "platform/realdos/dos/Dos.h"

using namespace realdos;

namespace {

constexpr std::uint16_t ErrorFileExists = 0x50;
constexpr std::uint16_t ErrorAccessDenied = 0x05;

std::uint32_t Near(const void* p) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(p)); }

// The directory part of name (up to its last '\', '/' or ':'), then ".\"
// when that leaves no directory, as INT 21h 5Ah wants it.
bool TempDirectory(std::string_view name, char* dir) {
  std::size_t cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') cut = i + 1;
  if (cut + 3 + 13 >= DosPathMax) return false;
  std::size_t n = 0;
  for (; n < cut; ++n) dir[n] = name[n];
  if (n == 0 || dir[n - 1] == ':') {
    dir[n++] = '.';
    dir[n++] = '\\';
  }
  dir[n] = 0;
  return true;
}

bool Delete(const char* name) {
  IntRegs r;
  r.eax = 0x4100;
  r.edx = Near(name);
  return Dos(r);
}

// Renames; error holds DOS's code on failure.
bool Rename(const char* from, const char* to, std::uint16_t& error) {
  IntRegs r;
  r.eax = 0x5600;
  r.edx = Near(from);
  r.edi = Near(to);
  if (Dos(r)) return true;
  error = std::uint16_t(r.eax);
  return false;
}

// What a store writes: pieces of bytes, each followed by CR LF when they
// are lines.
struct Pieces {
  const std::string_view* piece;
  std::size_t count;
  bool lines;
};

bool WritePieces(std::uint16_t h, const Pieces& p) {
  for (std::size_t i = 0; i < p.count; ++i)
    if (!DosWriteAllHandle(h, p.piece[i].data(), p.piece[i].size()) || (p.lines && !DosWriteAllHandle(h, "\r\n", 2)))
      return false;
  return true;
}

// The data in a new file of a name DOS makes up in dir (rewritten in place).
bool WriteTemporary(char* dir, const Pieces& p) {
  IntRegs r;
  r.eax = 0x5A00;
  r.ecx = 0;
  r.edx = Near(dir);
  if (!Dos(r)) return false;
  const std::uint16_t h = std::uint16_t(r.eax);
  bool ok = WritePieces(h, p) && DosCommitHandle(h);
  ok = DosCloseHandle(h) && ok;
  if (!ok) Delete(dir);
  return ok;
}

// Size of an existing file, -1 when it cannot be opened.
long SizeOf(std::string_view name) {
  DosFile f;
  if (!DosOpenRead(f, name)) return -1;
  const long size = DosFileSize(f);
  DosClose(f);
  return size;
}

// A device (CON, NUL, PRN) is written to, never replaced (0 when only a
// file may be stored); -1 for a file.
int WriteIfDevice(std::string_view name, const void* data, std::size_t n, bool regularOnly) {
  std::uint16_t h = 0;
  if (!DosOpenHandle(name, 1, h)) return -1;
  if (!DosIsDevice(h)) {
    DosCloseHandle(h);
    return -1;
  }
  const bool ok = !regularOnly && DosWriteAllHandle(h, data, n);
  return DosCloseHandle(h) && ok ? 1 : 0;
}

}  // namespace

bool DosStoreFile(std::string_view name, const void* data, std::size_t n, DosStoreRules rules) {
  AsciiName target = MakeName(name);
  char temp[DosPathMax];
  if (!target.ok || !TempDirectory(name, temp)) return false;
  const int device = WriteIfDevice(name, data, n, rules.regularOnly);
  if (device >= 0) return device == 1;
  std::uint16_t attr = 0;
  const bool exists = DosAttributes(name, attr);
  if (exists && (attr & (AttrReadOnly | AttrDirectory | AttrVolume))) return false;
  if (exists && rules.oldSizeMax >= 0 && SizeOf(name) > rules.oldSizeMax) return false;
  const std::string_view whole(static_cast<const char*>(data), n);
  if (!WriteTemporary(temp, Pieces{&whole, 1, false})) return false;
  if (exists && !Delete(target.text)) {
    Delete(temp);
    return false;
  }
  std::uint16_t error = 0;
  if (Rename(temp, target.text, error)) return true;
  if (!exists) Delete(temp);  // else it holds the only copy of the data
  return false;
}

namespace {

DosNewFile StoreNew(std::string_view name, const Pieces& p) {
  AsciiName target = MakeName(name);
  char temp[DosPathMax];
  if (!target.ok || !TempDirectory(name, temp)) return DosNewFile::Failed;
  std::uint16_t attr = 0;
  if (DosAttributes(name, attr)) return DosNewFile::Exists;
  if (!WriteTemporary(temp, p)) return DosNewFile::Failed;
  std::uint16_t error = 0;
  if (Rename(temp, target.text, error)) return DosNewFile::Created;
  Delete(temp);
  // an entry that appeared meanwhile is left alone
  return error == ErrorFileExists || (error == ErrorAccessDenied && DosAttributes(name, attr))
             ? DosNewFile::Exists
             : DosNewFile::Failed;
}

}  // namespace

DosNewFile DosStoreNewFile(std::string_view name, const void* data, std::size_t n) {
  const std::string_view whole(static_cast<const char*>(data), n);
  return StoreNew(name, Pieces{&whole, 1, false});
}

DosNewFile DosStoreNewText(std::string_view name, const std::string_view* lines, std::size_t count) {
  return StoreNew(name, Pieces{lines, count, true});
}
