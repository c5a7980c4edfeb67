#pragma once
// INT 21h, the DOS services the platform layer uses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/realdos/runtime/Intr.h"

namespace realdos {

// INT 21h; true when DOS reports success (carry clear).
bool Dos(IntRegs& r);

inline constexpr std::size_t DosPathMax = 128;

// A name as DOS takes it: NUL-terminated, at most DosPathMax - 1 bytes.
struct AsciiName {
  char text[DosPathMax];
  bool ok;
};
AsciiName MakeName(std::string_view name);

// Handle services; each false on a DOS error.
bool DosOpenHandle(std::string_view name, std::uint8_t mode, std::uint16_t& handle,
                   std::uint16_t* error = nullptr);
bool DosCloseHandle(std::uint16_t handle);
bool DosReadHandle(std::uint16_t handle, void* data, std::uint16_t n, std::uint16_t& got);
bool DosWriteHandle(std::uint16_t handle, const void* data, std::uint16_t n, std::uint16_t& put);
// All n bytes, in pieces DOS takes; false on an error or a short write (a
// full disk).
bool DosWriteAllHandle(std::uint16_t handle, const void* data, std::size_t n);
bool DosSeekHandle(std::uint16_t handle, std::uint8_t how, long offset, long& at);
bool DosCommitHandle(std::uint16_t handle);
bool DosIsDevice(std::uint16_t handle);
// Attributes of a name (INT 21h 4300h); false when there is no such entry.
bool DosAttributes(std::string_view name, std::uint16_t& attr);

inline constexpr std::uint16_t AttrReadOnly = 0x01;
inline constexpr std::uint16_t AttrDirectory = 0x10;
inline constexpr std::uint16_t AttrVolume = 0x08;

}  // namespace realdos
