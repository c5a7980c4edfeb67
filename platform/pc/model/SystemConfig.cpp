/*
 * Answers int 15h: function C0h points ES:BX at the configuration table in ROM if the adapter has
 * one; other requests fail with carry set and AH=86h.
 */
#include "platform/pc/SystemConfig.h"

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"

namespace pc {
namespace {

void Configuration(Regs& r) {
  if (!CurrentAdapter().hasSystemConfig) {
    r.ah = 0x86;
    r.carry = true;
    return;
  }
  r.ah = 0;
  r.carry = false;
  r.es = RomSeg;
  SetBX(r, SystemConfigTableOffset);
}

}  // namespace

void Int15(Regs& r) {
  if (r.ah == 0xC0) return Configuration(r);
  r.ah = 0x86;
  r.carry = true;
}

}  // namespace pc
