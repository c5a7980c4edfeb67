#pragma once
// The core's register record (platform/pc/Regs.h) through a real interrupt.
#include "platform/pc/Regs.h"

namespace realdos {

// INT n with the core's registers: AX..DX, ES, DI and BP in and out, carry
// and zero flags out. ES 0 goes in as our own segment.
void BiosCall(std::uint8_t n, pc::Regs& r);

}  // namespace realdos
