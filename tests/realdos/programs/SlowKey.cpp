// SLOWKEY.COM: a resident keyboard handler loaded after NUMTRAP that lets
// interrupts in and takes its time before it passes each key on, as a
// slow BIOS or a keyboard utility may: clock ticks then come while the
// keyboard's interrupt is still in service.
#include <cstdint>

#include "platform/realdos/runtime/Intr.h"

extern "C" {
std::uint32_t SlowKeyOld09;
void SlowKeyInt09();
extern char __stack_top[];
}

int main(int, char**) {
  using namespace realdos;
  IntRegs get;
  get.eax = 0x3509;
  Intr(0x21, get);
  SlowKeyOld09 = std::uint32_t(get.es) << 16 | (get.ebx & 0xFFFF);
  IntRegs set;
  set.eax = 0x2509;
  set.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(SlowKeyInt09));
  Intr(0x21, set);
  IntRegs stay;
  stay.eax = 0x3100;
  stay.edx = (std::uint32_t(reinterpret_cast<std::uintptr_t>(__stack_top)) + 15) / 16;
  Intr(0x21, stay);
  return 0;
}
