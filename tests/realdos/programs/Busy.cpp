// BUSY.COM: a program that keeps DOS busy, asking it for the time over and
// over and writing to NUL, until the key q is in the BIOS buffer.
#include "platform/dos/DosConsole.h"
#include "platform/realdos/runtime/Intr.h"

namespace {

using realdos::Intr;
using realdos::IntRegs;

bool KeyWaiting() {
  IntRegs r;
  r.eax = 0x1100;
  Intr(0x16, r);
  return !(r.flags & realdos::ZeroFlag);
}

std::uint16_t ReadKey() {
  IntRegs r;
  r.eax = 0x1000;
  Intr(0x16, r);
  return std::uint16_t(r.eax);
}

std::uint16_t OpenNul() {
  static const char name[] = "NUL";
  IntRegs r;
  r.eax = 0x3D01;
  r.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(name));
  Intr(0x21, r);
  return std::uint16_t(r.eax);
}

void DosWork(std::uint16_t nul) {
  static char junk[128];
  IntRegs time;
  time.eax = 0x2C00;
  Intr(0x21, time);
  IntRegs write;
  write.eax = 0x4000;
  write.ebx = nul;
  write.ecx = sizeof junk;
  write.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(junk));
  Intr(0x21, write);
}

}  // namespace

int main(int, char**) {
  const std::uint16_t nul = OpenNul();
  DosConsoleWriteLine("BUSY READY");
  for (;;) {
    DosWork(nul);
    if (KeyWaiting() && (ReadKey() & 0xFF) == 'q') break;
  }
  DosConsoleWriteLine("BUSY DONE");
  return 0;
}
