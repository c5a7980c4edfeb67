/*
 * Runs an interrupt after defaulting its data segments.
 */
#include "platform/realdos/runtime/Intr.h"

namespace realdos {

std::uint16_t OwnSegment() {
  std::uint16_t cs;
  asm volatile("movw %%cs, %0" : "=r"(cs));
  return cs;
}

void Intr(std::uint8_t n, IntRegs& r) {
  // A caller therefore cannot pass segment 0 itself.
  if (r.ds == 0) r.ds = OwnSegment();
  if (r.es == 0) r.es = OwnSegment();
  RealIntr(n, &r);
}

}  // namespace realdos
