// TESTDRV.COM SCRIPT PREFIX: runs the commands of a script file against a
// resident NUMTRAP, one per line:
//   SHOW file        clear the screen and type the file onto it (BIOS teletype)
//   PAINT r c n a    set the attribute of n cells from row r, column c (1-based, hex a)
//   MODE n           set video mode n (hex);  ROWS50  the VGA's 8x8 font, 50 rows
//   KEYS ...         queue keys for the pop-up: names (ENTER, F10, ALTX, ...) or "text"
//   HOT | HOTIDLE    the hot key through INT 15h AH=4Fh, then wait until the
//                    copy is idle; HOTIDLE waits in INT 28h with InDOS set;
//                    HOTBUSY keeps InDOS set and waits for the kit to drop it;
//                    HOTCTX checks that PSP, DTA, Ctrl-Break and the extended error come back
//   SNAP             snapshot the screen now
//   WAITGONE [t]     wait until the copy no longer answers (removed), t ticks at most
//   STATUS           log the copy's status word
//   MEM              log the free memory, in paragraphs
//   HOG n            leave DOS n free paragraphs (0: give them all back)
//   EXEC prog tail   run a program and log its exit code
//   STACK lo hi      log how many bytes of the copy's pop-up stack (offsets lo
//                    to hi, hex) were ever used; the copy found at the first
//                    STACK is read again after its removal
// Each INT 16h read of the pop-up snapshots the screen into PREFIXnnn.SNP;
// results go to PREFIX.LOG. Every wait is bounded by the clock.
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosFile.h"
#include "platform/realdos/dos/Dos.h"
#include "platform/realdos/runtime/Intr.h"
#include "tests/realdos/programs/Driver.h"
#include "tests/realdos/programs/StackScan.h"
#include "tests/realdos/programs/TestDos.h"

using namespace realdos;

namespace {

constexpr std::uint16_t WaitTicks = 5 * 18;
char prefix[8];
std::size_t prefixLength = 0;
unsigned snapCount = 0;
std::uint16_t copyNumber = 0;

std::string_view Prefix() { return std::string_view(prefix, prefixLength); }

std::uint16_t Ticks() { return FarWord(0x40, 0x6C); }

void Name(char* out, std::string_view ext, unsigned number) {
  std::size_t n = 0;
  for (char c : Prefix()) out[n++] = c;
  if (number) {
    out[n++] = char('0' + number / 100 % 10);
    out[n++] = char('0' + number / 10 % 10);
    out[n++] = char('0' + number % 10);
  }
  for (char c : ext) out[n++] = c;
  out[n] = 0;
}

std::string_view View(const char* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return std::string_view(s, n);
}

unsigned Number(std::string_view s, unsigned base) {
  unsigned v = 0;
  for (char c : s) {
    unsigned d = c >= '0' && c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
    v = v * base + d;
  }
  return v;
}

// Words of a line, up to 8.
struct Words {
  std::string_view w[8];
  int n = 0;
};

Words Split(std::string_view line) {
  Words words;
  std::size_t i = 0;
  while (i < line.size() && words.n < 8) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ') ++end;
    if (end > i) words.w[words.n++] = line.substr(i, end - i);
    i = end;
  }
  return words;
}

// --- the resident copy ----------------------------------------------------

bool AskCopy() {
  static const char id[8] = {'N', 'U', 'M', 'T', 'R', 'A', 'P', ' '};
  IntRegs r;
  r.eax = 0x5453;
  r.ebx = 0;
  r.ecx = 0;
  r.edi = std::uint32_t(reinterpret_cast<std::uintptr_t>(id));
  Intr(0x2F, r);
  if ((r.eax & 0xFFFF) != 0xFFFF) return false;
  copyNumber = std::uint16_t(r.ecx);
  return true;
}

// The copy's status word, or -1 when no copy answers.
long Status() {
  if (!AskCopy()) return -1;
  IntRegs r;
  r.eax = 0x5453;
  r.ebx = 2;
  r.ecx = copyNumber;
  Intr(0x2F, r);
  return long(r.eax & 0xFFFF);
}

bool Busy() {
  const long s = Status();
  return s > 0 && (s & 3);
}

}  // namespace

bool PressHotKey() {
  const std::uint8_t shift = FarByte(0x40, 0x17);
  SetFarByte(0x40, 0x17, 0x06);
  IntRegs r;
  r.eax = 0x4F1E;
  Intr(0x15, r);
  SetFarByte(0x40, 0x17, shift);
  return !(r.flags & CarryFlag);
}

namespace {

void SleepTicks(std::uint16_t ticks) {
  const std::uint16_t start = Ticks();
  while (std::uint16_t(Ticks() - start) < ticks) asm volatile("sti\n\thlt");
}

void WaitIdle(bool viaIdle) {
  const std::uint16_t start = Ticks();
  while (Busy() && std::uint16_t(Ticks() - start) < WaitTicks) {
    if (viaIdle) {
      IntRegs idle;
      Intr(0x28, idle);
    } else {
      asm volatile("sti\n\thlt");
    }
  }
  Log(Busy() ? "POPUP timeout" : "POPUP done");
}

// HOTIDLE: DOS looks busy (InDOS 1) from before the key on, so the clock
// tick must leave the activation pending; DOS's idle call then takes it.
void Hot(bool viaIdle) {
  IntRegs dos;
  dos.eax = 0x3400;
  Intr(0x21, dos);
  // DOS busy while the key is pressed and logged, so that the pop-up (and
  // its own log lines) can only come after this one
  SetFarByte(dos.es, std::uint16_t(dos.ebx), 1);
  const bool taken = PressHotKey();
  Log(taken ? "HOT taken" : "HOT passed");
  if (!viaIdle) SetFarByte(dos.es, std::uint16_t(dos.ebx), 0);
  if (taken && viaIdle) {
    SleepTicks(3);
    Log(Status() == 1 ? "PENDING while InDOS" : "NOT PENDING while InDOS");
  }
  if (taken) WaitIdle(viaIdle);
  if (viaIdle) SetFarByte(dos.es, std::uint16_t(dos.ebx), 0);
}

// HOTBUSY: DOS stays busy (InDOS 1) and never idle, so no safe moment
// comes: the kit must drop the activation by itself.
void HotWhileBusy() {
  IntRegs dos;
  dos.eax = 0x3400;
  Intr(0x21, dos);
  SetFarByte(dos.es, std::uint16_t(dos.ebx), 1);
  Log(PressHotKey() ? "HOT taken" : "HOT passed");
  const std::uint16_t start = Ticks();
  while (Busy() && std::uint16_t(Ticks() - start) < WaitTicks) asm volatile("sti\n\thlt");
  Log(Busy() ? "STILL pending" : "DROPPED");
  SetFarByte(dos.es, std::uint16_t(dos.ebx), 0);
}

// What a pop-up must leave as it found it: the current PSP, the DTA, the
// Ctrl-Break check and DOS's extended error.
struct DosContext {
  std::uint16_t psp, dtaSeg, dtaOff, error;
  std::uint8_t breakCheck;
};

DosContext ReadContext() {
  DosContext c;
  IntRegs psp;
  psp.eax = 0x5100;
  Intr(0x21, psp);
  IntRegs dta;
  dta.eax = 0x2F00;
  Intr(0x21, dta);
  IntRegs brk;
  brk.eax = 0x3300;
  Intr(0x21, brk);
  IntRegs err;  // last: the calls above succeed, which leaves the error alone
  err.eax = 0x5900;
  err.ebx = 0;
  Intr(0x21, err);
  c.psp = std::uint16_t(psp.ebx);
  c.dtaSeg = dta.es;
  c.dtaOff = std::uint16_t(dta.ebx);
  c.breakCheck = std::uint8_t(brk.edx);
  c.error = std::uint16_t(err.eax);
  return c;
}

// HOG n: DOS's largest free block shrinks to n paragraphs (a block of the
// rest is taken); HOG 0 gives it back.
std::uint16_t hog = 0;

void Hog(unsigned leave) {
  if (hog) {
    IntRegs free;
    free.eax = 0x4900;
    free.es = hog;
    Intr(0x21, free);
    hog = 0;
  }
  if (leave == 0) return;
  IntRegs ask;
  ask.eax = 0x4800;
  ask.ebx = 0xFFFF;
  Intr(0x21, ask);
  const unsigned largest = ask.ebx & 0xFFFF;
  if (largest <= leave + 1) return;
  IntRegs take;
  take.eax = 0x4800;
  take.ebx = largest - leave - 1;  // the next block's header takes one
  Intr(0x21, take);
  if (!(take.flags & CarryFlag)) hog = std::uint16_t(take.eax);
}

// EXEC prog tail: runs the program (INT 21h 4B00h) and logs its exit code.
void Exec(std::string_view line) {
  const Words w = Split(line);
  static char prog[64];
  static char tail[128];
  std::size_t n = 0;
  for (char c : w.w[1]) prog[n++] = c;
  prog[n] = 0;
  const std::size_t at = line.find(w.w[1]) + w.w[1].size();
  std::size_t k = 0;
  for (std::size_t i = at; i < line.size() && k < 125; ++i) tail[1 + k++] = line[i];
  tail[0] = char(k);
  tail[1 + k] = '\r';
  const int code = testdos::RunProgram(prog, tail);
  if (code < 0) return Log("EXEC failed");
  char text[2] = {char('0' + code % 10), 0};
  Log("EXIT ", View(text));
}

// Whether DOS takes an extended error set with 5D0Ah (DOS 3.1 and later).
bool CanSetExtendedError() {
  std::uint16_t list[11] = {0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  IntRegs set;
  set.eax = 0x5D0A;
  set.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(list));
  Intr(0x21, set);
  IntRegs err;
  err.eax = 0x5900;
  err.ebx = 0;
  Intr(0x21, err);
  return (err.eax & 0xFFFF) == 0x12;
}

// HOTCTX: a DTA of our own, Ctrl-Break checking on and a fresh "path not
// found" before the hot key; all of it must be the same after the pop-up,
// whatever DOS calls it made (and failed) meanwhile.
void HotKeepsContext() {
  static std::uint8_t dta[128];
  IntRegs set;
  set.eax = 0x1A00;
  set.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(dta));
  Intr(0x21, set);
  IntRegs brk;
  brk.eax = 0x3301;
  brk.edx = 1;
  Intr(0x21, brk);
  std::uint16_t h = 0;
  DosOpenHandle("\\NO\\SUCH\\PATH.XYZ", 0, h);
  const DosContext before = ReadContext();
  const bool taken = PressHotKey();
  const std::uint16_t start = Ticks();
  while (taken && Busy() && std::uint16_t(Ticks() - start) < WaitTicks) asm volatile("sti\n\thlt");
  const DosContext after = ReadContext();
  Log(taken ? "HOT taken" : "HOT passed");
  Log(after.psp == before.psp && after.dtaSeg == before.dtaSeg && after.dtaOff == before.dtaOff
          ? "PSP DTA kept" : "PSP DTA lost");
  Log(after.breakCheck == 1 ? "BREAK kept" : "BREAK lost");
  if (!CanSetExtendedError())
    Log("ERROR not settable here");  // DOSBox 0.74 has no INT 21h 5D0Ah
  else
    Log(before.error == 3 && after.error == before.error ? "ERROR kept" : "ERROR lost");
}

// Until the copy no longer answers, at most the given ticks.
void WaitGone(std::uint16_t ticks) {
  const std::uint16_t start = Ticks();
  while (Status() >= 0 && std::uint16_t(Ticks() - start) < ticks) asm volatile("sti\n\thlt");
  Log(Status() >= 0 ? "STILL resident" : "GONE");
}

// --- the screen -------------------------------------------------------------

void Video(std::uint32_t ax, std::uint32_t bx = 0, std::uint32_t cx = 0, std::uint32_t dx = 0) {
  IntRegs r;
  r.eax = ax;
  r.ebx = bx;
  r.ecx = cx;
  r.edx = dx;
  Intr(0x10, r);
}

void Show(std::string_view name) {
  const std::uint8_t rows = std::uint8_t(FarByte(0x40, 0x84) ? FarByte(0x40, 0x84) : 24);
  const std::uint8_t cols = FarByte(0x40, 0x4A);
  Video(0x0600, 0x0700, 0, std::uint32_t(rows) << 8 | std::uint8_t(cols - 1));
  Video(0x0200, 0, 0, 0);
  DosFile f;
  if (!DosOpenRead(f, name)) return Log("NOFILE ", name);
  for (int c = DosTextGet(f); c >= 0; c = DosTextGet(f))
    if (c != '\n') Video(0x0E00 | std::uint8_t(c), 0), c == '\r' ? Video(0x0E0A, 0) : void();
  DosClose(f);
}

void Paint(const Words& w) {
  const std::uint16_t seg = FarByte(0x40, 0x49) == 7 ? 0xB000 : 0xB800;
  const unsigned cols = FarByte(0x40, 0x4A);
  unsigned cell = (Number(w.w[1], 10) - 1) * cols + Number(w.w[2], 10) - 1;
  for (unsigned i = 0; i < Number(w.w[3], 10); ++i, ++cell)
    SetFarByte(seg, std::uint16_t(cell * 2 + 1), std::uint8_t(Number(w.w[4], 16)));
}

}  // namespace

// Header of 16 bytes (mode, columns, rows, page, cursor row and column of
// page 0, cursor start and end line, the key about to be given), then the
// cells of page 0, row after row.
void Snapshot(std::uint16_t key) {
  const std::uint8_t mode = FarByte(0x40, 0x49);
  const std::uint8_t cols = FarByte(0x40, 0x4A);
  const bool ega = FarByte(0x40, 0x84) != 0;
  const std::uint8_t rows = ega ? std::uint8_t(FarByte(0x40, 0x84) + 1) : 25;
  const std::uint16_t seg = mode == 7 ? 0xB000 : 0xB800;
  std::uint8_t head[16] = {'S', 'N', mode, cols, rows, FarByte(0x40, 0x62), FarByte(0x40, 0x51),
                           FarByte(0x40, 0x50), FarByte(0x40, 0x61), FarByte(0x40, 0x60),
                           std::uint8_t(key), std::uint8_t(key >> 8), 0, 0, 0, 0};
  char name[16];
  Name(name, ".SNP", ++snapCount);
  DosFile f;
  if (!DosCreate(f, View(name))) return;
  DosWrite(f, head, sizeof head);
  static std::uint8_t row[2 * 132];
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned i = 0; i < 2u * cols && i < sizeof row; ++i)
      row[i] = FarByte(seg, std::uint16_t(r * cols * 2 + i));
    DosWrite(f, row, 2u * cols);
  }
  DosClose(f);
}

void Log(std::string_view a, std::string_view b) {
  char name[16];
  Name(name, ".LOG", 0);
  DosFile f;
  if (!DosOpenAppend(f, View(name)) && !DosCreate(f, View(name))) return;
  DosWriteText(f, a);
  DosWriteLine(f, b);
  DosClose(f);
}

void SetSnapshotPrefix(std::string_view p) {
  prefixLength = p.size() < 5 ? p.size() : 5;
  for (std::size_t i = 0; i < prefixLength; ++i) prefix[i] = p[i];
}

namespace {

// Free memory in paragraphs, headers included, over DOS's whole chain of
// memory blocks: the same however the free blocks are split.
unsigned FreeParagraphs() {
  unsigned free = 0;
  for (std::uint16_t mcb = testdos::FirstBlock(); mcb; mcb = testdos::NextBlock(mcb))
    if (FarWord(mcb, 1) == 0) free += FarWord(mcb, 3) + 1u;
  return free;
}

void LogDecimal(std::string_view what, unsigned v) {
  char text[8];
  Log(what, std::string_view(text, testdos::PutDecimal(text, v)));
}

// Its freed block keeps what it held until DOS gives it out again, which
// nothing does while the driver runs.
std::uint16_t numtrapSegment = 0;

void LogStack(const Words& w) {
  if (!numtrapSegment) numtrapSegment = FindNumtrap();
  if (!numtrapSegment) return Log("STACK none");
  LogDecimal("STACK ", StackUsed(numtrapSegment, std::uint16_t(Number(w.w[1], 16)), std::uint16_t(Number(w.w[2], 16))));
}

void Run(std::string_view line) {
  const Words w = Split(line);
  if (w.n == 0) return;
  const std::string_view cmd = w.w[0];
  if (cmd == "SHOW") return Show(w.w[1]);
  if (cmd == "PAINT") return Paint(w);
  if (cmd == "MODE") return Video(Number(w.w[1], 16) & 0xFF);
  if (cmd == "ROWS50") return Video(0x1112, 0);
  if (cmd == "KEYS") {
    if (!QueueKeys(line.substr(4))) Log("BADKEYS", line);
    return;
  }
  if (cmd == "HOT") return Hot(false);
  if (cmd == "HOTIDLE") return Hot(true);
  if (cmd == "HOTBUSY") return HotWhileBusy();
  if (cmd == "HOTCTX") return HotKeepsContext();
  if (cmd == "HOG") return Hog(Number(w.w[1], 10));
  if (cmd == "EXEC") return Exec(line);
  if (cmd == "SNAP") return Snapshot(0);
  if (cmd == "WAITGONE") return WaitGone(w.n > 1 ? std::uint16_t(Number(w.w[1], 10)) : WaitTicks);
  if (cmd == "STATUS") {
    const long s = Status();
    char text[2] = {char(s < 0 ? '-' : '0' + (s & 7)), 0};
    return Log("STATUS ", View(text));
  }
  if (cmd == "MEM") return LogDecimal("MEM ", FreeParagraphs());
  if (cmd == "STACK") return LogStack(w);
  Log("BADCMD ", line);
}

}  // namespace

int main(int, char**) {
  // the program keeps only its own 64 KiB at most, so that the free memory
  // it reports is everybody else's
  testdos::KeepOnlyTheImage();
  DosSetCommandLine(0, nullptr);
  SetSnapshotPrefix(DosParamStr(2));
  DosFile script;
  if (!DosOpenRead(script, DosParamStr(1))) return 1;
  DriverOld16 = testdos::TakeVector(0x16, DriverInt16);
  char line[128];
  std::size_t n = 0;
  while (DosReadLine(script, line, sizeof line, n)) Run(std::string_view(line, n));
  DosClose(script);
  IntRegs back;
  back.eax = 0x2516;
  back.ds = std::uint16_t(DriverOld16 >> 16);
  back.edx = DriverOld16 & 0xFFFF;
  Intr(0x21, back);
  if (QueuedKeys()) Log("UNUSED keys");
  return 0;
}
