/*
 * Carries the core's 16-bit registers through a real interrupt in a 32-bit record and back.
 */
#include "platform/realdos/pc/BiosRegs.h"

#include "platform/realdos/runtime/Intr.h"

namespace realdos {

void BiosCall(std::uint8_t n, pc::Regs& r) {
  IntRegs x;
  x.eax = pc::AX(r);
  x.ebx = pc::BX(r);
  x.ecx = pc::CX(r);
  x.edx = pc::DX(r);
  x.edi = r.di;
  x.ebp = r.bp;
  x.es = r.es;
  Intr(n, x);
  pc::SetAX(r, std::uint16_t(x.eax));
  pc::SetBX(r, std::uint16_t(x.ebx));
  pc::SetCX(r, std::uint16_t(x.ecx));
  pc::SetDX(r, std::uint16_t(x.edx));
  r.di = std::uint16_t(x.edi);
  r.bp = std::uint16_t(x.ebp);
  // Intr fills a zero ES in x, so r.es need not come back as 0.
  r.es = x.es;
  r.carry = x.flags & CarryFlag;
  r.zero = x.flags & ZeroFlag;
}

}  // namespace realdos
