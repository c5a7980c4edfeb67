/*
 * Models part of the PC's one-megabyte address space as three byte arrays: low RAM, two adjoining
 * display windows and ROM. Segment and offset become a 20-bit linear address, which Locate turns
 * into a pointer; elsewhere reads give 0 and writes are dropped. Accesses to the colour window are
 * also reported to the port model, which counts those made while the beam draws. Word and fill
 * routines take a shortcut inside one region and otherwise fall back to single bytes with the same
 * result.
 */
#include "platform/pc/Memory.h"

#include <cstring>

#include "platform/pc/Ports.h"
#include "platform/pc/model/Fill.h"

namespace pc {
namespace {

constexpr std::uint32_t LowBase = 0x00000, LowSize = 0x00800;
// The monochrome window comes first and the colour window follows directly; Note relies on this
// order.
constexpr std::uint32_t VideoBase = 0xB0000, VideoSize = 2 * DisplayWindowBytes;
constexpr std::uint32_t RomBase = 0xF0000, RomSize = 0x10000;

std::uint8_t lowRam[LowSize];
std::uint8_t videoRam[VideoSize];  // B000:0000 .. B800:7FFF
std::uint8_t rom[RomSize];

// Pointer to the byte at a linear address, or nullptr outside the model.
std::uint8_t* Locate(std::uint32_t linear) {
  // Unsigned subtraction checks both bounds at once: an address below the base wraps to a huge
  // value, as 00400 - B0000 gives FFF50400, and fails the test.
  if (linear - VideoBase < VideoSize) return &videoRam[linear - VideoBase];
  if (linear - LowBase < LowSize) return &lowRam[linear - LowBase];
  if (linear - RomBase < RomSize) return &rom[linear - RomBase];
  return nullptr;
}

bool IsRom(std::uint32_t linear) { return linear - RomBase < RomSize; }

void Note(std::uint32_t linear) {
  if (linear - (VideoBase + DisplayWindowBytes) < DisplayWindowBytes) NoteColourMemoryAccess();
}

}  // namespace

std::uint32_t LinearAddress(std::uint16_t seg, std::uint16_t off) {
  // Addresses wrap at one megabyte: FFFF:0010 gives 100000, which the mask turns into 00000.
  return ((static_cast<std::uint32_t>(seg) << 4) + off) & 0xFFFFF;
}

bool IsMapped(std::uint32_t linear) { return Locate(linear) != nullptr; }

std::uint8_t ReadByte(std::uint16_t seg, std::uint16_t off) {
  std::uint32_t linear = LinearAddress(seg, off);
  const std::uint8_t* p = Locate(linear);
  Note(linear);
  return p ? *p : 0;
}

void WriteByte(std::uint16_t seg, std::uint16_t off, std::uint8_t value) {
  std::uint32_t linear = LinearAddress(seg, off);
  std::uint8_t* p = Locate(linear);
  Note(linear);
  // Writes to ROM or to an unmapped address vanish without any sign to the caller.
  if (p && !IsRom(linear)) *p = value;
}

// Both bytes of a word in one region and off of the low byte below FFFF:
// one lookup. Anything else goes byte by byte.
std::uint8_t* LocatePair(std::uint32_t linear, std::uint16_t off) {
  // The high byte of a word at FFFF lies at offset 0 of the same segment, not at the next linear
  // address.
  if (off == 0xFFFF) return nullptr;
  std::uint8_t* p = Locate(linear);
  // The second lookup rejects a word that crosses a region's end, such as 007FF, where 00800 is
  // unmapped.
  return p && Locate(linear + 1) == p + 1 ? p : nullptr;
}

std::uint16_t ReadWord(std::uint16_t seg, std::uint16_t off) {
  std::uint32_t linear = LinearAddress(seg, off);
  if (const std::uint8_t* p = LocatePair(linear, off)) {
    // A word counts as two byte accesses, as it does on the bytewise path.
    Note(linear);
    Note(linear + 1);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
  }
  return static_cast<std::uint16_t>(ReadByte(seg, off) |
                                    ReadByte(seg, static_cast<std::uint16_t>(off + 1)) << 8);
}

void WriteWord(std::uint16_t seg, std::uint16_t off, std::uint16_t value) {
  std::uint32_t linear = LinearAddress(seg, off);
  std::uint8_t* p = LocatePair(linear, off);
  if (p && !IsRom(linear)) {
    Note(linear);
    Note(linear + 1);
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    return;
  }
  WriteByte(seg, off, static_cast<std::uint8_t>(value));
  WriteByte(seg, static_cast<std::uint16_t>(off + 1), static_cast<std::uint8_t>(value >> 8));
}

void FillWords(std::uint16_t seg, std::uint16_t off, std::uint32_t count, std::uint16_t value) {
  const std::uint32_t linear = LinearAddress(seg, off), bytes = 2 * count;
  std::uint8_t* p = Locate(linear);
  // within one region of RAM and one segment: one pass, each access noted
  if (count > 0 && off + bytes <= 0x10000 && p && !IsRom(linear) && Locate(linear + bytes - 1) == p + bytes - 1) {
    for (std::uint32_t i = 0; i < bytes; i += 2) {
      p[i] = static_cast<std::uint8_t>(value);
      p[i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    // Clips the filled range to the colour window: 100h words from B000:7F00 end at B8100, so only
    // the 100h bytes from B8000 on are counted.
    const std::uint32_t colour = VideoBase + DisplayWindowBytes, end = linear + bytes;
    const std::uint32_t from = linear > colour ? linear : colour;
    const std::uint32_t to = end < colour + DisplayWindowBytes ? end : colour + DisplayWindowBytes;
    if (from < to) NoteColourMemoryAccesses(to - from);
    return;
  }
  // The cast wraps the offset within the segment, and WriteWord drops whatever falls outside RAM.
  for (std::uint32_t i = 0; i < count; ++i) WriteWord(seg, static_cast<std::uint16_t>(off + 2 * i), value);
}

// The way past the ROM write protection; every 16-bit offset fits the 64 KB array.
void RomWriteByte(std::uint16_t off, std::uint8_t value) { rom[off] = value; }

void RomWriteWord(std::uint16_t off, std::uint16_t value) {
  RomWriteByte(off, static_cast<std::uint8_t>(value));
  RomWriteByte(static_cast<std::uint16_t>(off + 1), static_cast<std::uint8_t>(value >> 8));
}

void ResetMemory() {
  std::memset(lowRam, 0, sizeof lowRam);
  std::memset(videoRam, 0, sizeof videoRam);
  std::memset(rom, 0, sizeof rom);
}

}  // namespace pc
