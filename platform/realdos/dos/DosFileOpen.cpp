// Opening, creating, appending and closing files through DOS.
#include "platform/dos/DosFile.h"
#include "platform/realdos/dos/Dos.h"

using namespace realdos;

namespace {

constexpr std::uint8_t ReadOnly = 0, ReadWrite = 2;
constexpr std::uint8_t DenyOthers = 0x10;  // sharing mode: no other open meanwhile
constexpr std::uint16_t ErrorSharing = 0x20, ErrorLock = 0x21;
constexpr unsigned LockTries = 50;  // about three seconds of ticks

// A regular file (no device, no directory) opened in mode; error holds
// DOS's code when the open fails.
bool OpenFile(DosFile& f, std::string_view name, std::uint8_t mode, std::uint16_t* error = nullptr) {
  DosFileReset(f, -1);
  std::uint16_t h = 0;
  if (!DosOpenHandle(name, mode, h, error)) return false;
  if (DosIsDevice(h)) {
    DosCloseHandle(h);
    return false;
  }
  DosFileReset(f, h);
  return true;
}

// Cuts the file at the first Ctrl-Z of its last block, remembering the cut.
bool CutEndMark(DosFile& f) {
  long size = DosFileSize(f);
  if (size < 0) return false;
  const long from = size > long(DosAppendScanBytes) ? size - long(DosAppendScanBytes) : 0;
  unsigned char tail[DosAppendScanBytes];
  if (!DosSeek(f, from)) return false;
  const std::size_t got = DosRead(f, tail, std::size_t(size - from));
  f.appendStart = size;
  for (std::size_t i = 0; i < got; ++i) {
    if (tail[i] != DosCtrlZ) continue;
    f.cutLength = std::uint8_t(got - i);
    for (std::size_t k = i; k < got; ++k) f.cut[k - i] = tail[k];
    f.appendStart = from + long(i);
    return DosTruncate(f, f.appendStart) && DosSeek(f, f.appendStart);
  }
  return DosSeek(f, size);
}

}  // namespace

bool DosOpenExisting(DosFile& f, std::string_view name) {
  DosFileReset(f, -1);
  std::uint16_t h = 0;
  if (!DosOpenHandle(name, ReadWrite, h)) return false;
  DosFileReset(f, h);
  return true;
}

// DOS programs open their exchange files for reading and writing although
// they only read them: a file that may only be read counts as one that
// cannot be opened there, as DOS users know it.
bool DosOpenFileRead(DosFile& f, std::string_view name) { return OpenFile(f, name, ReadWrite); }

// DOS shares a file only as SHARE allows; a sharing violation means that
// another program holds it: wait a little, then report it busy.
bool DosOpenLocked(DosFile& f, std::string_view name, bool& busy) {
  busy = false;
  for (unsigned attempt = 0; attempt < LockTries; ++attempt) {
    std::uint16_t error = 0;
    if (OpenFile(f, name, ReadWrite | DenyOthers, &error)) return true;
    if (error != ErrorSharing && error != ErrorLock) return false;
    asm volatile("sti\n\thlt");
  }
  busy = true;
  return false;
}

bool DosOpenRead(DosFile& f, std::string_view name) {
  DosFileReset(f, -1);
  std::uint16_t h = 0;
  if (!DosOpenHandle(name, ReadOnly, h)) return false;
  DosFileReset(f, h);
  return true;
}

bool DosCreate(DosFile& f, std::string_view name) {
  DosFileReset(f, -1);
  AsciiName n = MakeName(name);
  if (!n.ok) return false;
  IntRegs r;
  r.eax = 0x3C00;
  r.ecx = 0;
  r.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(n.text));
  if (!Dos(r)) return false;
  DosFileReset(f, int(r.eax & 0xFFFF));
  return true;
}

bool DosOpenAppend(DosFile& f, std::string_view name) {
  if (!OpenFile(f, name, ReadWrite)) return false;
  if (CutEndMark(f)) return true;
  DosClose(f);
  return false;
}

bool DosUndoAppend(DosFile& f) {
  if (f.handle < 0 || f.appendStart < 0) return false;
  return DosTruncate(f, f.appendStart) && DosSeek(f, f.appendStart) &&
         DosWrite(f, f.cut, f.cutLength);
}

bool DosClose(DosFile& f) {
  if (f.handle < 0) return false;
  const bool ok = DosCloseHandle(std::uint16_t(f.handle));
  DosFileReset(f, -1);
  return ok;
}

bool DosFileExists(std::string_view name) {
  std::uint16_t attr = 0;
  return DosAttributes(name, attr) && !(attr & (AttrDirectory | AttrVolume));
}

// DOS runs one program at a time: the line and its end go on held from
// other opens, are committed to disk, and are taken back whole when either
// write fails.
bool DosAppendTextLine(std::string_view name, std::string_view text) {
  DosFile f;
  std::uint16_t error = 0;
  if (!OpenFile(f, name, ReadWrite | DenyOthers, &error) || !CutEndMark(f)) {
    if (f.handle >= 0) DosClose(f);
    return false;
  }
  bool ok = DosWrite(f, text.data(), text.size()) && DosWrite(f, "\r\n", 2);
  ok = ok && DosSync(f);
  if (!ok) DosUndoAppend(f);
  return DosClose(f) && ok;
}
