// The BIOS keyboard of the real machine: one INT 16h read per key, nothing
// drained first.
#include "platform/pc/Keyboard.h"

#include "platform/realdos/pc/BiosRegs.h"

namespace pc {

void Int16(Regs& r) { realdos::BiosCall(0x16, r); }

void KeyboardRead(std::uint8_t& ch, std::uint8_t& scan) {
  Regs r;
  r.ah = 0x00;
  realdos::BiosCall(0x16, r);
  ch = r.al;
  scan = r.ah;
}

bool KeyboardPeek(std::uint8_t& ch, std::uint8_t& scan) {
  Regs r;
  r.ah = 0x01;
  realdos::BiosCall(0x16, r);
  ch = r.al;
  scan = r.ah;
  return !r.zero;
}

std::uint8_t KeyboardShiftState() {
  Regs r;
  r.ah = 0x02;
  realdos::BiosCall(0x16, r);
  return r.al;
}

}  // namespace pc
