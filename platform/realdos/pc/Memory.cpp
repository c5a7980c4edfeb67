// The PC's memory as the core reads it: real far memory.
#include "platform/pc/Memory.h"

#include "platform/realdos/runtime/Intr.h"

namespace pc {

std::uint32_t LinearAddress(std::uint16_t seg, std::uint16_t off) {
  return (std::uint32_t(seg) * 16 + off) & 0xFFFFF;
}
std::uint8_t ReadByte(std::uint16_t seg, std::uint16_t off) { return realdos::FarByte(seg, off); }
void WriteByte(std::uint16_t seg, std::uint16_t off, std::uint8_t v) { realdos::SetFarByte(seg, off, v); }

// A word at offset FFFFh takes its high byte from offset 0, as the model does.
std::uint16_t ReadWord(std::uint16_t seg, std::uint16_t off) {
  if (off != 0xFFFF) return realdos::FarWord(seg, off);
  return std::uint16_t(ReadByte(seg, 0) << 8 | ReadByte(seg, off));
}
void WriteWord(std::uint16_t seg, std::uint16_t off, std::uint16_t v) {
  if (off != 0xFFFF) return realdos::SetFarWord(seg, off, v);
  WriteByte(seg, off, std::uint8_t(v));
  WriteByte(seg, 0, std::uint8_t(v >> 8));
}

bool IsMapped(std::uint32_t linear) { return linear < 0x100000; }

}  // namespace pc
