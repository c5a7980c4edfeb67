#pragma once
// Where the PC model meets its host: the terminal host mirrors console
// output and beeps to the real terminal and feeds keys when the ring is
// empty; the simulated kit takes keys from a script. Every hook may be null.
#include <cstdint>

namespace pc {

struct PcHooks {
  // Each byte of BIOS console output, after the model has been updated.
  void (*consoleOut)(std::uint8_t ch, std::uint8_t attr, void* ctx) = nullptr;
  void (*beep)(std::uint16_t hz, std::uint16_t ms, void* ctx) = nullptr;
  // The keyboard ring is empty and a read waits: push a key with
  // KeyboardPush and return true, or return false when none will come.
  bool (*nextKey)(void* ctx) = nullptr;
  // The hardware cursor's position, shape or visibility changed, or the
  // mode was set (read VideoHardwareCursor and the BIOS data area).
  void (*cursorChanged)(void* ctx) = nullptr;
  void* ctx = nullptr;
};

void SetPcHooks(const PcHooks& hooks);
const PcHooks& GetPcHooks();
void ResetHooks();

}  // namespace pc
