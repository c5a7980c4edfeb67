// STACKUSE.COM FILE LO HI [WAIT]: writes to FILE "STACK n", how many bytes
// of the resident NUMTRAP's pop-up stack (offsets LO to HI in its segment,
// hex) were ever used. WAIT: first a program waiting on the BIOS keyboard
// (INT 16h AH=10h) until the key q, over which the pop-up may run and be
// unloaded; the copy's block, found before, is read once it is free (its
// bytes stay until DOS gives it out, which nothing does meanwhile).
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosFile.h"
#include "platform/realdos/runtime/Intr.h"
#include "tests/realdos/programs/StackScan.h"
#include "tests/realdos/programs/TestDos.h"

namespace {

using realdos::FarWord;

constexpr std::uint16_t GoneTicks = 3 * 18;

std::uint16_t ReadKey() {
  realdos::IntRegs r;
  r.eax = 0x1000;
  realdos::Intr(0x16, r);
  return std::uint16_t(r.eax);
}

// Until the block of the copy is free, for a few seconds at most.
void WaitFreed(std::uint16_t segment) {
  const std::uint16_t start = FarWord(0x40, 0x6C);
  while (FarWord(std::uint16_t(segment - 1), 1) != 0 && std::uint16_t(FarWord(0x40, 0x6C) - start) < GoneTicks)
    asm volatile("sti\n\thlt");
}

}  // namespace

int main(int, char**) {
  DosSetCommandLine(0, nullptr);
  const std::string_view file = DosParamStr(1);
  const std::uint16_t segment = FindNumtrap();
  if (segment == 0) {
    DosConsoleWriteLine("STACKUSE NO COPY");
    return 1;
  }
  const std::string_view wait = DosParamStr(4);
  if (wait == "WAIT" || wait == "wait") {
    DosConsoleWriteLine("STACKUSE READY");
    while ((ReadKey() & 0xFF) != 'q') {
    }
    WaitFreed(segment);
  }
  const unsigned used = StackUsed(segment, std::uint16_t(testdos::Hex(DosParamStr(2))), std::uint16_t(testdos::Hex(DosParamStr(3))));
  char line[16] = {'S', 'T', 'A', 'C', 'K', ' '};
  std::size_t n = 6;
  n += testdos::PutDecimal(line + n, used);
  DosFile out;
  const bool ok = DosCreate(out, file) && DosWriteLine(out, std::string_view(line, n)) && DosClose(out);
  DosConsoleWriteLine("STACKUSE DONE");
  return ok ? 0 : 1;
}
