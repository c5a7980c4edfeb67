// The end of a program: INT 21h 4Ch with the exit code.
#include "platform/dos/DosConsole.h"
#include "platform/realdos/runtime/Intr.h"

[[noreturn]] void DosExit(int code) {
  realdos::IntRegs r;
  r.eax = 0x4C00 | (std::uint32_t(code) & 0xFF);
  realdos::Intr(0x21, r);
  for (;;) asm volatile("hlt");
}
