#pragma once
// int 15h: AH=C0h returns the system configuration table at ES:BX (word
// length, model, submodel, BIOS revision, features) with carry clear and
// AH=0; a BIOS without it sets carry and AH=86h. Other functions: carry set.
#include <cstdint>

#include "platform/pc/Regs.h"

namespace pc {

// Where the AT BIOS keeps the table (segment F000).
inline constexpr std::uint16_t SystemConfigTableOffset = 0xE6F5;

void Int15(Regs& r);

}  // namespace pc
