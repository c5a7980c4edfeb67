#pragma once
// The PC's address space as bytes at real addresses: low memory (interrupt
// vectors, BIOS data area) 0000:0000-0000:07FF, display memory B000:0000 and
// B800:0000 (32 KiB each), and the ROM F000:0000-F000:FFFF. Addresses are
// segment * 16 + offset, wrapped at 1 MiB as on the 8086. Reads outside the
// modelled memory give 0, writes there are dropped; the ROM is read-only
// except through RomWriteByte, which the machine set-up uses.
#include <cstdint>

#include "platform/pc/BiosData.h"

namespace pc {

std::uint32_t LinearAddress(std::uint16_t seg, std::uint16_t off);

std::uint8_t ReadByte(std::uint16_t seg, std::uint16_t off);
void WriteByte(std::uint16_t seg, std::uint16_t off, std::uint8_t value);
// Little-endian; the offset of the high byte wraps within the segment.
std::uint16_t ReadWord(std::uint16_t seg, std::uint16_t off);
void WriteWord(std::uint16_t seg, std::uint16_t off, std::uint16_t value);

// True where an address is backed by modelled memory.
bool IsMapped(std::uint32_t linear);

// Set-up of ROM contents (model byte, configuration tables).
void RomWriteByte(std::uint16_t off, std::uint8_t value);
void RomWriteWord(std::uint16_t off, std::uint16_t value);

// BIOS data area shorthands (segment 0040).
inline std::uint8_t BdaByte(std::uint16_t off) { return ReadByte(BiosDataSeg, off); }
inline std::uint16_t BdaWord(std::uint16_t off) { return ReadWord(BiosDataSeg, off); }
inline void SetBdaByte(std::uint16_t off, std::uint8_t v) { WriteByte(BiosDataSeg, off, v); }
inline void SetBdaWord(std::uint16_t off, std::uint16_t v) { WriteWord(BiosDataSeg, off, v); }

// All memory to zero.
void ResetMemory();

}  // namespace pc
