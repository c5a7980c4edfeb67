// Before anything else each .COM checks for a 386 in code that an 8086
// runs: every byte from the entry up to __processor_checked must
// disassemble (objdump -m i8086) as an 8086 instruction, and the refusal
// must name the program. No emulator here has an 8086 or an 80286, so in
// DOSBox CPUSIM.COM runs each program one instruction at a time and makes
// what PUSHF leaves look as those processors leave it: the check must
// refuse with its message and ERRORLEVEL 1, and pass as a 386.
#include <gtest/gtest.h>

#include "tests/realdos/DosBox.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// Opcodes the 8086 lacks: the 0Fh escape, the 186/286 ones (60h-6Fh,
// C0h, C1h, C8h, C9h), and the 386's segment and size prefixes.
bool NotAn8086Opcode(unsigned byte) {
  return byte == 0x0F || (byte >= 0x60 && byte <= 0x6F) || byte == 0xC0 || byte == 0xC1 || byte == 0xC8 ||
         byte == 0xC9 || byte == 0xD6 || byte == 0xF1;
}

bool Prefix(unsigned byte) {
  return byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E || byte == 0xF0 || byte == 0xF2 ||
         byte == 0xF3;
}

class DosProcessorCheck : public ::testing::TestWithParam<const char*> {};

// Where the program's processor check has passed, from its ELF file.
unsigned long CheckedAt(const std::string& name) {
  std::istringstream nm(Output("nm " + (fs::path(NUMTRAP_DOS_DIR) / (name + ".elf")).string()));
  unsigned long checked = 0;
  for (std::string addr, kind, symbol; nm >> addr >> kind >> symbol;)
    if (symbol == "__processor_checked") checked = std::stoul(addr, nullptr, 16);
  return checked;
}

TEST_P(DosProcessorCheck, RunsAsAn8086AndNamesTheProgram) {
  const std::string name = GetParam();
  const fs::path com = fs::path(NUMTRAP_DOS_DIR) / (name + ".COM");
  if (!fs::exists(com)) GTEST_SKIP() << "no DOS build in " NUMTRAP_DOS_DIR " (g++-multilib missing)";
  const unsigned long checked = CheckedAt(name);
  ASSERT_GT(checked, 0x100ul) << "no __processor_checked in " << name << ".elf";
  const std::string listing = Output("objdump -D -b binary -m i8086 --stop-address=" + std::to_string(checked - 0x100) +
                                     " " + com.string());
  std::istringstream lines(listing);
  unsigned long next = 0;
  int instructions = 0;
  for (std::string line; std::getline(lines, line);) {
    // "   1c:\t51                   \tpush   %cx"
    const std::size_t colon = line.find(":\t");
    if (colon == std::string::npos || line.find("<") != std::string::npos) continue;
    const unsigned long at = std::stoul(line.substr(0, colon), nullptr, 16);
    const std::size_t tab = line.find('\t', colon + 2);
    std::istringstream hex(line.substr(colon + 2, tab - colon - 2));
    EXPECT_EQ(at, next) << "a gap in the listing:\n" << listing;
    unsigned byte = 0, count = 0;
    bool opcode = true;
    for (std::string b; hex >> b; ++count) {
      byte = unsigned(std::stoul(b, nullptr, 16));
      if (opcode && !Prefix(byte)) {
        EXPECT_FALSE(NotAn8086Opcode(byte)) << "not 8086 code: " << line;
        opcode = false;
      }
    }
    EXPECT_EQ(line.find("(bad)"), std::string::npos) << line;
    next = at + count;
    ++instructions;
  }
  EXPECT_EQ(next, checked - 0x100) << "the check ends on an instruction's end";
  EXPECT_GT(instructions, 15);

  std::ifstream in(com, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(image.find(name + " needs an 80386 or later.\r\n$"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, DosProcessorCheck, ::testing::Values("NUMTRAP", "PFXTOOL"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

class DosBoxProcessorCheck : public DosBoxTest {};

TEST_F(DosBoxProcessorCheck, RefusedAsAn8086OrAn80286AndPassedAsA386) {
  std::string batch = "@echo off\r\n";
  for (const std::string name : {"NUMTRAP", "PFXTOOL"}) {
    Install(name + ".COM");
    char at[8];
    std::snprintf(at, sizeof at, "%lX", CheckedAt(name));
    for (const std::string model : {"86", "286", "386"}) {
      const std::string run = name.substr(0, 1) + model;
      batch += "CPUSIM " + model + " " + name + ".COM " + at + " > " + run + ".OUT\r\n" +
               KeepErrorLevel(run + ".RC") + "\r\nif errorlevel 3 echo 3 >> " + run + ".RC\r\n";
    }
  }
  Install("CPUSIM.COM");
  ASSERT_TRUE(Run(batch));
  for (const std::string name : {"NUMTRAP", "PFXTOOL"}) {
    for (const std::string model : {"86", "286"}) {
      const std::string run = name.substr(0, 1) + model;
      EXPECT_EQ(Get(run + ".OUT"), name + " needs an 80386 or later.\r\n") << run;
      EXPECT_EQ(ErrorLevel(run + ".RC"), 1) << run;
    }
    const std::string run = name.substr(0, 1) + "386";
    EXPECT_EQ(Get(run + ".OUT"), "") << run;
    EXPECT_NE(Get(run + ".RC").find('3'), std::string::npos) << run << ": the check passed";
  }
}

}  // namespace
