// NESTING.COM FILE: how deep what is not the program's own code goes on its
// stack, below its stack pointer: the interrupts that come while it waits
// about two seconds (the clock; the keyboard, keys typed meanwhile are taken
// from the BIOS afterwards), and the BIOS's video and keyboard services of
// the kinds the pop-up calls. Writes "IRQ n" and "BIOS n" (bytes) to FILE.
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosFile.h"
#include "platform/realdos/kit/KitState.h"
#include "platform/realdos/runtime/Intr.h"
#include "tests/realdos/programs/TestDos.h"

extern "C" char end[];  // the bottom of the program's stack (Com.ld)

namespace {

constexpr std::uint16_t WaitTicks = 2 * 18;
constexpr std::uint16_t Slack = 16;  // left below the stack pointer while marking

// Everything below runs without a call between the marking and the scan, so
// that no frame of ours lies below the stack pointer read first.
#define MARK_BELOW(sp)                                                                   \
  for (std::uint16_t p = std::uint16_t(reinterpret_cast<std::uintptr_t>(end)); p < (sp) - Slack; ++p) \
  *reinterpret_cast<volatile std::uint8_t*>(std::uintptr_t(p)) = realdos::kit::StackMark
#define DEPTH_BELOW(sp, out)                                                             \
  do {                                                                                   \
    std::uint16_t p = std::uint16_t(reinterpret_cast<std::uintptr_t>(end));             \
    while (p < (sp) && *reinterpret_cast<volatile std::uint8_t*>(std::uintptr_t(p)) == realdos::kit::StackMark) ++p; \
    out = unsigned((sp) - p);                                                            \
  } while (0)

std::uint16_t StackPointer() {
  std::uint16_t sp;
  asm volatile("movw %%sp, %0" : "=r"(sp));
  return sp;
}

[[gnu::noinline]] unsigned InterruptDepth() {
  const std::uint16_t sp = StackPointer();
  MARK_BELOW(sp);
  const std::uint16_t start = realdos::FarWord(0x40, 0x6C);
  while (std::uint16_t(realdos::FarWord(0x40, 0x6C) - start) < WaitTicks) asm volatile("sti\n\thlt");
  unsigned depth;
  DEPTH_BELOW(sp, depth);
  return depth;
}

// INT n with AX, BX, CX, DX; BP kept (some BIOSes change it).
#define BIOS(n, ax, bx, cx, dx)                                                          \
  do {                                                                                   \
    std::uint32_t a = (ax), b = (bx), c = (cx), d = (dx);                                \
    asm volatile("pushl %%ebp\n\tint $" #n "\n\tpopl %%ebp"                              \
                 : "+a"(a), "+b"(b), "+c"(c), "+d"(d) : : "esi", "edi", "memory", "cc"); \
  } while (0)

[[gnu::noinline]] unsigned BiosDepth() {
  const std::uint16_t sp = StackPointer();
  MARK_BELOW(sp);
  const std::uint16_t cursor = realdos::FarWord(0x40, 0x50), shape = realdos::FarWord(0x40, 0x60);
  BIOS(0x10, 0x0F00, 0, 0, 0);            // video mode
  BIOS(0x10, 0x0300, 0, 0, 0);            // cursor
  BIOS(0x10, 0x0200, 0, 0, cursor);
  BIOS(0x10, 0x0100, 0, shape, 0);        // cursor type
  BIOS(0x10, 0x0800, 0, 0, 0);            // character and attribute
  BIOS(0x10, 0x0920, 0x0007, 1, 0);       // written back blank
  BIOS(0x10, 0x0600, 0x0700, 0x1800, 0x184F);  // the last row cleared
  BIOS(0x16, 0x0100, 0, 0, 0);            // key waiting?
  BIOS(0x16, 0x1100, 0, 0, 0);
  BIOS(0x16, 0x0200, 0, 0, 0);            // shift state
  unsigned depth;
  DEPTH_BELOW(sp, depth);
  return depth;
}

}  // namespace

int main(int, char**) {
  DosSetCommandLine(0, nullptr);
  DosConsoleWriteLine("NESTING READY");
  const unsigned irq = InterruptDepth();
  const unsigned bios = BiosDepth();
  for (;;) {  // the keys typed meanwhile
    realdos::IntRegs r;
    r.eax = 0x0100;
    realdos::Intr(0x16, r);
    if (r.flags & realdos::ZeroFlag) break;
    r.eax = 0;
    realdos::Intr(0x16, r);
  }
  char line[16] = {'I', 'R', 'Q', ' '};
  std::size_t n = 4;
  n += testdos::PutDecimal(line + n, irq);
  DosFile out;
  bool ok = DosCreate(out, DosParamStr(1)) && DosWriteLine(out, std::string_view(line, n));
  n = 0;
  for (char c : std::string_view("BIOS ")) line[n++] = c;
  n += testdos::PutDecimal(line + n, bios);
  ok = ok && DosWriteLine(out, std::string_view(line, n)) && DosClose(out);
  DosConsoleWriteLine("NESTING DONE");
  return ok ? 0 : 1;
}
