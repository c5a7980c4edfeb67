// NUMTRAP.COM keeps only its resident part when it goes resident (Com.ld):
// nothing the resident code or data refers to may lie in the start-up
// part that DOS gets back. Every relocation of NUMTRAP.elf (linked with
// --emit-relocs) is followed to the address it resolved to.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/realdos/Elf.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t SectionRel = 9;
constexpr std::uint8_t Abs32 = 1, Pc32 = 2, Abs16 = 20, Pc16 = 21;

// The address a relocation at p resolved to, from the bytes the link left.
std::uint32_t Target(const Elf& elf, const ElfSection& in, std::uint32_t p, std::uint8_t type) {
  const std::size_t at = in.offset + (p - in.addr);
  switch (type) {
    case Abs32: return elf.U32(at);
    case Pc32: return p + 4 + elf.U32(at);
    case Abs16: return elf.U16(at);
    case Pc16: return std::uint16_t(p + 2 + std::int16_t(elf.U16(at)));
    default: return 0;
  }
}

TEST(DosResidentPart, ResidentCodeAndDataNeverReferToTheStartUpPart) {
  const fs::path path = fs::path(NUMTRAP_DOS_DIR) / "NUMTRAP.elf";
  if (!fs::exists(path)) GTEST_SKIP() << "no DOS build in " NUMTRAP_DOS_DIR " (g++-multilib missing)";
  Elf elf;
  ASSERT_TRUE(ReadElf(path, elf));
  const ElfSection* startup = elf.Named(".startup");
  ASSERT_NE(startup, nullptr);
  const ElfSection* bss = elf.Named(".bss");
  ASSERT_NE(bss, nullptr);
  EXPECT_GT(startup->size, 4000u) << "the start-up code is linked apart";
  ResidentStack stack;
  ASSERT_TRUE(ReadResidentStack(path, stack));
  EXPECT_EQ(stack.bottom, bss->addr + bss->size) << "the stack right after the zeroed data";
  EXPECT_GE(startup->addr, stack.top) << "the start-up part after the stack";
  std::map<std::string, int> checked;
  for (const ElfSection& rel : elf.sections) {
    if (rel.type != SectionRel) continue;
    const ElfSection& in = elf.sections.at(rel.info);
    if (in.name != ".text" && in.name != ".rodata" && in.name != ".data" && in.name != ".init_array") continue;
    for (std::uint32_t r = 0; r < rel.size; r += 8) {
      const std::uint32_t p = elf.U32(rel.offset + r);
      const std::uint8_t type = std::uint8_t(elf.U32(rel.offset + r + 4));
      const std::uint32_t t = Target(elf, in, p, type);
      ++checked[in.name];
      EXPECT_FALSE(t >= startup->addr && t < startup->addr + startup->size)
          << in.name << " at 0x" << std::hex << p << " refers to 0x" << t << " in the start-up part";
    }
  }
  EXPECT_GT(checked[".text"], 500);
  EXPECT_GT(checked[".rodata"], 10);
}

}  // namespace
