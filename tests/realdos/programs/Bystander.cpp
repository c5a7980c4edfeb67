// BYSTAND.COM: a resident program loaded after NUMTRAP that takes over the
// clock tick, so that NUMTRAP can no longer be removed.
#include <cstdint>

#include "tests/realdos/programs/TestDos.h"

extern "C" {
std::uint32_t BystanderOld08;
void BystanderInt08();
}

int main(int, char**) {
  BystanderOld08 = testdos::TakeVector(0x08, BystanderInt08);
  testdos::StayResident();
  return 0;
}
