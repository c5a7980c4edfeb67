// The video BIOS of the real machine (INT 10h); the named services over it
// are platform/pc/calls/VideoCalls.cpp.
#include "platform/pc/Video.h"

#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/realdos/pc/BiosRegs.h"

namespace pc {
namespace {

bool EgaOrLater() {
  Regs r;
  r.ah = 0x12;
  r.bl = 0x10;
  realdos::BiosCall(0x10, r);
  return r.bl != 0x10;
}

}  // namespace

void Int10(Regs& r) { realdos::BiosCall(0x10, r); }

std::uint8_t VideoRows() {
  return EgaOrLater() ? std::uint8_t(BdaByte(BdaRowsMinusOne) + 1) : 25;
}

}  // namespace pc
