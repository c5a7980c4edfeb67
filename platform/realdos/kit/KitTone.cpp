// The refusal tone: three falling steps on the PC speaker, timed by the
// BIOS clock tick.
#include "platform/pc/Ports.h"
#include "platform/realdos/runtime/Intr.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::uint16_t Steps[] = {1193182 / 1200, 1193182 / 800, 1193182 / 500};
constexpr std::uint8_t TicksPerStep = 2;
constexpr std::uint16_t TickCountOffset = 0x6C;  // 0040:006C

void WaitTicks(std::uint8_t ticks) {
  std::uint16_t start = realdos::FarWord(0x40, TickCountOffset);
  while (std::uint16_t(realdos::FarWord(0x40, TickCountOffset) - start) < ticks) asm volatile("hlt");
}

}  // namespace

void KitRefusalTone() {
  std::uint32_t flags;
  asm volatile("pushfl\n\tpopl %0\n\tsti" : "=r"(flags) : : "memory");
  pc::OutPort(0x43, 0xB6);  // channel 2, square wave
  for (std::uint16_t divisor : Steps) {
    pc::OutPort(0x42, std::uint8_t(divisor));
    pc::OutPort(0x42, std::uint8_t(divisor >> 8));
    pc::OutPort(0x61, std::uint8_t(pc::InPort(0x61) | 0x03));
    WaitTicks(TicksPerStep);
  }
  pc::OutPort(0x61, std::uint8_t(pc::InPort(0x61) & ~0x03));
  asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
}
