// Opening, creating, appending and closing files through DOS.
#include "platform/dos/DosFile.h"
#include "platform/realdos/dos/Dos.h"

using namespace realdos;

namespace {

constexpr std::uint8_t ReadOnly = 0, ReadWrite = 2;
constexpr std::uint8_t DenyOthers = 0x10;  // sharing mode: no other open meanwhile
constexpr std::uint16_t ErrorSharing = 0x20, ErrorLock = 0x21;
constexpr unsigned LockTries = 50;  // about three seconds of ticks

constexpr std::uint8_t FromStart = 0, FromEnd = 2;

// A regular file (no device, no directory) opened in mode; error holds
// DOS's code when the open fails.
bool OpenRegular(std::string_view name, std::uint8_t mode, std::uint16_t& h, std::uint16_t* error = nullptr) {
  if (!DosOpenHandle(name, mode, h, error)) return false;
  if (!DosIsDevice(h)) return true;
  DosCloseHandle(h);
  return false;
}

bool OpenFile(DosFile& f, std::string_view name, std::uint8_t mode, std::uint16_t* error = nullptr) {
  DosFileReset(f, -1);
  std::uint16_t h = 0;
  if (!OpenRegular(name, mode, h, error)) return false;
  DosFileReset(f, h);
  return true;
}

// What an append cut off at the file's end (DosFile keeps the same): where
// the appended text starts, and the end mark with what followed it.
struct Cut {
  long& start;
  std::uint8_t& length;
  unsigned char* bytes;  // DosAppendScanBytes of them
};

// DOS cuts a file where a write of no bytes happens; the position stays there.
bool CutAt(std::uint16_t h, long at) {
  long here = 0;
  std::uint16_t put = 0;
  return DosSeekHandle(h, FromStart, at, here) && DosWriteHandle(h, nullptr, 0, put);
}

// Cuts the file at the first Ctrl-Z of its last block, remembering the cut,
// and leaves the position where appended text goes. The block is read into
// the cut's own bytes, which then keep the mark and what follows it.
bool CutEndMark(std::uint16_t h, const Cut& cut) {
  long size = 0, at = 0;
  if (!DosSeekHandle(h, FromEnd, 0, size)) return false;
  const long from = size > long(DosAppendScanBytes) ? size - long(DosAppendScanBytes) : 0;
  if (!DosSeekHandle(h, FromStart, from, at)) return false;
  std::uint16_t got = 0;
  if (!DosReadHandle(h, cut.bytes, std::uint16_t(size - from), got)) got = 0;
  cut.start = size;
  cut.length = 0;
  for (std::uint16_t i = 0; i < got; ++i) {
    if (cut.bytes[i] != DosCtrlZ) continue;
    cut.length = std::uint8_t(got - i);
    for (std::uint16_t k = i; k < got; ++k) cut.bytes[k - i] = cut.bytes[k];
    cut.start = from + long(i);
    return CutAt(h, cut.start);
  }
  return DosSeekHandle(h, FromStart, size, at);
}

// Puts back what CutEndMark found, after an append that failed.
bool UndoAppend(std::uint16_t h, const Cut& cut) {
  return CutAt(h, cut.start) && DosWriteAllHandle(h, cut.bytes, cut.length);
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
  if (CutEndMark(std::uint16_t(f.handle), Cut{f.appendStart, f.cutLength, f.cut})) return true;
  DosClose(f);
  return false;
}

bool DosUndoAppend(DosFile& f) {
  if (f.handle < 0 || f.appendStart < 0) return false;
  f.bufPos = f.bufFill = 0;  // what was read ahead is cut off too
  f.physicalEnd = false;
  if (UndoAppend(std::uint16_t(f.handle), Cut{f.appendStart, f.cutLength, f.cut})) return true;
  f.failed = true;
  return false;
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
// write fails. On the handle alone: no file record (and its read-ahead
// buffer) on the pop-up's stack, under the log line's callers.
bool DosAppendTextLine(std::string_view name, std::string_view text) {
  std::uint16_t h = 0;
  if (!OpenRegular(name, ReadWrite | DenyOthers, h)) return false;
  long start = -1;
  std::uint8_t length = 0;
  unsigned char bytes[DosAppendScanBytes];
  const Cut cut{start, length, bytes};
  if (!CutEndMark(h, cut)) {
    DosCloseHandle(h);
    return false;
  }
  bool ok = DosWriteAllHandle(h, text.data(), text.size()) && DosWriteAllHandle(h, "\r\n", 2);
  ok = ok && DosCommitHandle(h);
  if (!ok) UndoAppend(h, cut);
  return DosCloseHandle(h) && ok;
}
