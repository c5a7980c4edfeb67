#pragma once
// Software interrupts and far memory on a real-mode PC. The compiler keeps
// DS = ES = SS = our segment and never touches FS, so far memory goes
// through FS here and nowhere else.
#include <cstdint>

namespace realdos {

// Registers in and out of an interrupt service. The layout is read by
// Intr.S: keep the offsets.
struct IntRegs {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;  // 0..24
  std::uint16_t ds = 0, es = 0;  // 28, 30; 0 means our own segment
  std::uint16_t flags = 0;       // 32, out only
};

inline constexpr std::uint16_t CarryFlag = 0x0001;
inline constexpr std::uint16_t ZeroFlag = 0x0040;

// Calls the service behind interrupt vector n as INT n does (through the
// vector table, so whoever hooked it answers).
extern "C" void RealIntr(std::uint32_t n, IntRegs* r);

std::uint16_t OwnSegment();
void Intr(std::uint8_t n, IntRegs& r);  // fills ds/es with our segment when 0

inline std::uint8_t Lo(std::uint32_t v) { return static_cast<std::uint8_t>(v); }
inline std::uint8_t Hi(std::uint32_t v) { return static_cast<std::uint8_t>(v >> 8); }
inline std::uint32_t HiLo(std::uint8_t hi, std::uint8_t lo) { return std::uint32_t(hi) << 8 | lo; }

inline std::uint8_t FarByte(std::uint16_t seg, std::uint16_t off) {
  std::uint8_t v;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
               : "=q"(v) : "r"(seg), "r"(std::uint32_t(off)) : "memory");
  return v;
}
inline std::uint16_t FarWord(std::uint16_t seg, std::uint16_t off) {
  std::uint16_t v;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
               : "=r"(v) : "r"(seg), "r"(std::uint32_t(off)) : "memory");
  return v;
}
inline void SetFarByte(std::uint16_t seg, std::uint16_t off, std::uint8_t v) {
  asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)"
               : : "r"(seg), "r"(std::uint32_t(off)), "q"(v) : "memory");
}
inline void SetFarWord(std::uint16_t seg, std::uint16_t off, std::uint16_t v) {
  asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
               : : "r"(seg), "r"(std::uint32_t(off)), "r"(v) : "memory");
}

}  // namespace realdos
