#pragma once
// A DOS program's ELF (NUMTRAP.elf, linked with Com.ld): its sections and
// its symbols, for the tests that check the layout and read the copy.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ElfSection {
  std::string name;
  std::uint32_t type, addr, offset, size, link, info;
};

struct Elf {
  std::string bytes;
  std::vector<ElfSection> sections;

  std::uint32_t U32(std::size_t at) const;
  std::uint16_t U16(std::size_t at) const;
  const ElfSection* Named(const std::string& name) const;
  // The value of the symbol (a linker script's symbols too); false if none.
  bool Symbol(const std::string& name, std::uint32_t& value) const;
};

bool ReadElf(const std::filesystem::path& path, Elf& elf);

// A symbol's value as the DOS test programs take it on their command line: hex.
std::string Hex(std::uint32_t value);

// NUMTRAP's pop-up stack, from NUMTRAP.elf's symbols (Com.ld): its bottom
// and top, offsets in the copy's segment, and the part of it kept free for
// interrupts nesting there.
struct ResidentStack {
  std::uint32_t bottom = 0, top = 0, margin = 0;
  std::uint32_t Bytes() const { return top - bottom; }
};
bool ReadResidentStack(const std::filesystem::path& elf, ResidentStack& stack);
