#pragma once
// Bulk writes of the PC in memory (the real PC's BIOS clears with rep stosw).
#include <cstdint>

namespace pc {

// count words of value from seg:off on, memory left as that many WriteWord
// calls would leave it (a display cleared in one pass).
void FillWords(std::uint16_t seg, std::uint16_t off, std::uint32_t count, std::uint16_t value);

}  // namespace pc
