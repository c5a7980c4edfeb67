// SLOWKEY.COM: a resident keyboard handler loaded after NUMTRAP that lets
// interrupts in and takes its time before it passes each key on, as a
// slow BIOS or a keyboard utility may: clock ticks then come while the
// keyboard's interrupt is still in service.
#include <cstdint>

#include "tests/realdos/programs/TestDos.h"

extern "C" {
std::uint32_t SlowKeyOld09;
void SlowKeyInt09();
}

int main(int, char**) {
  SlowKeyOld09 = testdos::TakeVector(0x09, SlowKeyInt09);
  testdos::StayResident();
  return 0;
}
