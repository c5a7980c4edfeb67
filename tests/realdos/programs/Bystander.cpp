// BYSTAND.COM: a resident program loaded after NUMTRAP that takes over the
// clock tick, so that NUMTRAP can no longer be removed.
#include <cstdint>

#include "platform/realdos/runtime/Intr.h"

extern "C" {
std::uint32_t BystanderOld08;
void BystanderInt08();
extern char __stack_top[];
}

int main(int, char**) {
  using namespace realdos;
  IntRegs get;
  get.eax = 0x3508;
  Intr(0x21, get);
  BystanderOld08 = std::uint32_t(get.es) << 16 | (get.ebx & 0xFFFF);
  IntRegs set;
  set.eax = 0x2508;
  set.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(BystanderInt08));
  Intr(0x21, set);
  IntRegs stay;
  stay.eax = 0x3100;
  stay.edx = (std::uint32_t(reinterpret_cast<std::uintptr_t>(__stack_top)) + 15) / 16;
  Intr(0x21, stay);
  return 0;
}
