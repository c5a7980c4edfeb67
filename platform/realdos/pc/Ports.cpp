// Ports and the interrupt flag of the real machine.
#include "platform/pc/Ports.h"

namespace pc {

std::uint8_t InPort(std::uint16_t port) {
  std::uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
  return v;
}
void OutPort(std::uint16_t port, std::uint8_t value) {
  asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

void DisableInterrupts() { asm volatile("cli" ::: "memory"); }
void EnableInterrupts() { asm volatile("sti" ::: "memory"); }

bool InterruptsEnabled() {
  std::uint32_t flags;
  asm volatile("pushfl\n\tpopl %0" : "=r"(flags));
  return flags & 0x200;
}

}  // namespace pc
