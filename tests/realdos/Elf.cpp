/*
 * Loads a whole 32-bit ELF file into memory and answers look-ups from those bytes. ReadElf must
 * succeed first: it fills the bytes and the section list that Named and Symbol then search, and
 * the numbers in them are read through U32 and U16. ReadResidentStack joins one load to three
 * symbol look-ups.
 */
#include "tests/realdos/Elf.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
constexpr std::uint32_t SectionSymbols = 2;
constexpr std::size_t SymbolBytes = 16;
}  // namespace

std::uint32_t Elf::U32(std::size_t at) const {
  // Copied with memcpy because the offset need not be aligned; the bytes are taken in the host's
  // own order.
  std::uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

std::uint16_t Elf::U16(std::size_t at) const {
  std::uint16_t v;
  std::memcpy(&v, bytes.data() + at, 2);
  return v;
}

const ElfSection* Elf::Named(const std::string& name) const {
  for (const ElfSection& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

bool Elf::Symbol(const std::string& name, std::uint32_t& value) const {
  for (const ElfSection& table : sections) {
    if (table.type != SectionSymbols || table.link >= sections.size()) continue;
    const ElfSection& names = sections[table.link];
    for (std::uint32_t at = table.offset; at + SymbolBytes <= table.offset + table.size; at += SymbolBytes) {
      // The length compared takes in the closing NUL, so "end" matches a whole name and not the
      // start of a longer one.
      if (bytes.compare(names.offset + U32(at), name.size() + 1, name.c_str(), name.size() + 1) != 0) continue;
      value = U32(at + 4);
      return true;
    }
  }
  return false;
}

bool ReadElf(const std::filesystem::path& path, Elf& elf) {
  std::ifstream in(path, std::ios::binary);
  elf.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (elf.bytes.size() < 52 || elf.bytes.compare(0, 4, "\x7f" "ELF") != 0) return false;
  const std::uint32_t shoff = elf.U32(0x20);
  const std::uint16_t count = elf.U16(0x30), names = elf.U16(0x32);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t h = shoff + i * 40u;
    // The name field first holds the name's offset as decimal text, because the string table is
    // looked up only after the headers are read; the loop below swaps in the real name.
    elf.sections.push_back({std::to_string(elf.U32(h)), elf.U32(h + 4), elf.U32(h + 12), elf.U32(h + 16),
                            elf.U32(h + 20), elf.U32(h + 24), elf.U32(h + 28)});
  }
  const std::uint32_t strtab = elf.sections.at(names).offset;
  for (ElfSection& s : elf.sections) s.name = std::string(elf.bytes.c_str() + strtab + std::stoul(s.name));
  return true;
}

bool ReadResidentStack(const std::filesystem::path& path, ResidentStack& stack) {
  Elf elf;
  return ReadElf(path, elf) && elf.Symbol("end", stack.bottom) && elf.Symbol("__stack_top", stack.top) &&
         elf.Symbol("__stack_margin", stack.margin);
}

std::string Hex(std::uint32_t value) {
  std::ostringstream s;
  s << std::hex << value;
  return s.str();
}
