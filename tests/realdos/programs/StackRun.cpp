// STACKRUN.COM FILE LO HI PROGRAM [ARGUMENTS]: runs PROGRAM (INT 21h 4B00h)
// in free memory filled with the kit's stack mark, then writes to FILE
// "STACK n", how many bytes of its stack (offsets LO to HI in its segment,
// hex) it used, and ends with the program's exit code. The program's copy
// is found after it ended by its PSP (INT 20h at 0, our segment as its
// parent at 16h); its bytes stay until DOS gives them out, which nothing
// does meanwhile. The output redirected for STACKRUN is the program's.
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosFile.h"
#include "platform/realdos/kit/KitState.h"
#include "platform/realdos/runtime/Intr.h"
#include "tests/realdos/programs/StackScan.h"
#include "tests/realdos/programs/TestDos.h"

namespace {

using realdos::CarryFlag;
using realdos::FarWord;
using realdos::Intr;
using realdos::IntRegs;
using realdos::OwnSegment;

constexpr std::uint16_t MarkedParagraphs = 0x2000;  // 128 KiB: the program's 64 and its environment

// The free memory above us marked, where DOS puts the program next; its
// first segment, and how many paragraphs.
std::uint16_t MarkFreeMemory(std::uint16_t& paragraphs) {
  IntRegs ask;
  ask.eax = 0x4800;
  ask.ebx = 0xFFFF;
  Intr(0x21, ask);
  IntRegs take;
  take.eax = 0x4800;
  take.ebx = ask.ebx & 0xFFFF;
  Intr(0x21, take);
  if (take.flags & CarryFlag) return 0;
  const std::uint16_t block = std::uint16_t(take.eax);
  paragraphs = std::uint16_t(take.ebx) < MarkedParagraphs ? std::uint16_t(take.ebx) : MarkedParagraphs;
  for (std::uint16_t p = 0; p < paragraphs; ++p)
    for (std::uint16_t i = 0; i < 16; ++i) realdos::SetFarByte(std::uint16_t(block + p), i, realdos::kit::StackMark);
  IntRegs give;
  give.eax = 0x4900;
  give.es = block;
  Intr(0x21, give);
  return block;
}

// PROGRAM with the parameters after it as its command tail; its exit code,
// or -1 when it did not run.
int Run() {
  static char prog[80];
  static char tail[128];
  const std::string_view name = DosParamStr(4);
  if (name.empty() || name.size() >= sizeof prog) return -1;
  for (std::size_t i = 0; i < name.size(); ++i) prog[i] = name[i];
  std::size_t k = 0;
  for (int a = 5; a <= DosParamCount(); ++a) {
    if (k < 125) tail[1 + k++] = ' ';
    for (char c : DosParamStr(a))
      if (k < 125) tail[1 + k++] = c;
  }
  tail[0] = char(k);
  tail[1 + k] = '\r';
  return testdos::RunProgram(prog, tail);
}

// The segment of the program's PSP in the marked memory; 0 when none.
std::uint16_t FindChild(std::uint16_t block, std::uint16_t paragraphs) {
  for (std::uint16_t p = 0; p < paragraphs; ++p) {
    const std::uint16_t s = std::uint16_t(block + p);
    if (FarWord(s, 0) == 0x20CD && FarWord(s, 0x16) == OwnSegment()) return s;
  }
  return 0;
}

}  // namespace

int main(int, char**) {
  // DOS gave a .COM all the memory: the rest is the program's
  testdos::KeepOnlyTheImage();
  DosSetCommandLine(0, nullptr);
  std::uint16_t paragraphs = 0;
  const std::uint16_t block = MarkFreeMemory(paragraphs);
  const int code = block ? Run() : -1;
  const std::uint16_t child = code >= 0 ? FindChild(block, paragraphs) : 0;
  char line[16] = {'S', 'T', 'A', 'C', 'K', ' '};
  std::size_t n = 6;
  if (child == 0) {
    for (char c : std::string_view("NONE")) line[n++] = c;
  } else {
    const unsigned used = StackUsed(child, std::uint16_t(testdos::Hex(DosParamStr(2))), std::uint16_t(testdos::Hex(DosParamStr(3))));
    n += testdos::PutDecimal(line + n, used);
  }
  DosFile out;
  const bool ok = DosCreate(out, DosParamStr(1)) && DosWriteLine(out, std::string_view(line, n)) && DosClose(out);
  return ok && code >= 0 ? code : 255;
}
