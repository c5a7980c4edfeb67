// NUMTRAP.COM keeps only its resident part when it goes resident (Com.ld):
// nothing the resident code or data refers to may lie in the start-up
// part that DOS gets back. Every relocation of NUMTRAP.elf (linked with
// --emit-relocs) is followed to the address it resolved to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Section {
  std::string name;
  std::uint32_t type, addr, offset, size, info;
};

struct Elf {
  std::string bytes;
  std::vector<Section> sections;

  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }
  std::uint16_t U16(std::size_t at) const {
    std::uint16_t v;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
  }
  const Section* Named(const std::string& name) const {
    for (const Section& s : sections)
      if (s.name == name) return &s;
    return nullptr;
  }
};

bool Read(const fs::path& path, Elf& elf) {
  std::ifstream in(path, std::ios::binary);
  elf.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (elf.bytes.size() < 52 || elf.bytes.compare(0, 4, "\x7f" "ELF") != 0) return false;
  const std::uint32_t shoff = elf.U32(0x20);
  const std::uint16_t count = elf.U16(0x30), names = elf.U16(0x32);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t h = shoff + i * 40u;
    elf.sections.push_back({std::to_string(elf.U32(h)), elf.U32(h + 4), elf.U32(h + 12), elf.U32(h + 16),
                            elf.U32(h + 20), elf.U32(h + 28)});
  }
  const std::uint32_t strtab = elf.sections.at(names).offset;
  for (Section& s : elf.sections) s.name = std::string(elf.bytes.c_str() + strtab + std::stoul(s.name));
  return true;
}

constexpr std::uint32_t SectionRel = 9;
constexpr std::uint8_t Abs32 = 1, Pc32 = 2, Abs16 = 20, Pc16 = 21;

// The address a relocation at p resolved to, from the bytes the link left.
std::uint32_t Target(const Elf& elf, const Section& in, std::uint32_t p, std::uint8_t type) {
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
  ASSERT_TRUE(Read(path, elf));
  const Section* startup = elf.Named(".startup");
  ASSERT_NE(startup, nullptr);
  const Section* bss = elf.Named(".bss");
  ASSERT_NE(bss, nullptr);
  EXPECT_GT(startup->size, 4000u) << "the start-up code is linked apart";
  EXPECT_GE(startup->addr, bss->addr + bss->size + 3072) << "after the zeroed data and the stack";
  std::map<std::string, int> checked;
  for (const Section& rel : elf.sections) {
    if (rel.type != SectionRel) continue;
    const Section& in = elf.sections.at(rel.info);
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
