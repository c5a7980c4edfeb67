/*
 * Carries register values between callers and the BIOS services. Registers are stored as byte
 * halves, and the helpers join or split them when a service works with a whole word.
 */
#pragma once
// Registers as the BIOS interrupt services take and return them.
#include <cstdint>

namespace pc {

// Everything starts at zero with the flags clear, so a caller need only set the registers its
// service reads.
struct Regs {
  std::uint8_t al = 0, ah = 0, bl = 0, bh = 0, cl = 0, ch = 0, dl = 0, dh = 0;
  std::uint16_t es = 0, di = 0, bp = 0;
  bool carry = false;
  bool zero = false;
};

// The high byte comes first: Word(0x12, 0x34) is 0x1234.
inline std::uint16_t Word(std::uint8_t hi, std::uint8_t lo) {
  return static_cast<std::uint16_t>(hi << 8 | lo);
}
inline std::uint16_t AX(const Regs& r) { return Word(r.ah, r.al); }
inline std::uint16_t BX(const Regs& r) { return Word(r.bh, r.bl); }
inline std::uint16_t CX(const Regs& r) { return Word(r.ch, r.cl); }
inline std::uint16_t DX(const Regs& r) { return Word(r.dh, r.dl); }
inline void SetAX(Regs& r, std::uint16_t v) { r.ah = static_cast<std::uint8_t>(v >> 8); r.al = static_cast<std::uint8_t>(v); }
inline void SetBX(Regs& r, std::uint16_t v) { r.bh = static_cast<std::uint8_t>(v >> 8); r.bl = static_cast<std::uint8_t>(v); }
inline void SetCX(Regs& r, std::uint16_t v) { r.ch = static_cast<std::uint8_t>(v >> 8); r.cl = static_cast<std::uint8_t>(v); }
inline void SetDX(Regs& r, std::uint16_t v) { r.dh = static_cast<std::uint8_t>(v >> 8); r.dl = static_cast<std::uint8_t>(v); }

}  // namespace pc
