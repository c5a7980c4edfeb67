// PFXTOOL.COM in DOSBox: every command on the sample data in one run
// (PfxtoolCase.h has the commands and what they must leave).
#include <algorithm>
#include <iostream>

#include "tests/realdos/DosBox.h"
#include "tests/realdos/Elf.h"
#include "tests/realdos/PfxtoolCase.h"

namespace {

class DosBoxPfxtool : public DosBoxTest {};

TEST_F(DosBoxPfxtool, EveryCommandOnTheSampleData) {
  Install("PFXTOOL.COM");
  for (const auto& [name, bytes] : pfxtoolcase::Inputs()) Put(name, bytes);
  std::string batch = "@echo off\r\n";
  for (const std::string& line : pfxtoolcase::Batch()) batch += line + "\r\n";
  ASSERT_TRUE(Run(batch));
  pfxtoolcase::Expect([this](const std::string& name) { return Get(name); },
                      [this](const std::string& name) { return Has(name); });
}

// The same batch, each PFXTOOL run by STACKRUN.COM over marked memory: the
// stack runs on into the zeroed data below it unnoticed (with LTO the c
// command once took 3,294 bytes of 3,072, and its listing counted what the
// calls had left in the record), so every command must leave the margin
// that the kit keeps for what nests on a stack without being ours.
TEST_F(DosBoxPfxtool, EveryCommandLeavesItsStackTheMargin) {
  Elf elf;
  std::uint32_t bottom = 0, top = 0, margin = 0;
  ASSERT_TRUE(ReadElf(std::filesystem::path(NUMTRAP_DOS_DIR) / "PFXTOOL.elf", elf));
  ASSERT_TRUE(elf.Symbol("end", bottom) && elf.Symbol("__stack_top", top) && elf.Symbol("__stack_margin", margin));
  Install("PFXTOOL.COM");
  Install("STACKRUN.COM");
  for (const auto& [name, bytes] : pfxtoolcase::Inputs()) Put(name, bytes);
  std::string batch = "@echo off\r\n";
  std::vector<std::string> runs;
  for (std::string line : pfxtoolcase::Batch()) {
    if (line.rfind("PFXTOOL ", 0) == 0) {
      runs.push_back(line);
      line = "STACKRUN S" + std::to_string(runs.size()) + ".TXT " + Hex(bottom) + " " + Hex(top) + " PFXTOOL.COM" +
             line.substr(7);
    }
    batch += line + "\r\n";
  }
  ASSERT_TRUE(Run(batch));
  pfxtoolcase::Expect([this](const std::string& name) { return Get(name); },
                      [this](const std::string& name) { return Has(name); });
  unsigned long deepest = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string got = Get("S" + std::to_string(i + 1) + ".TXT");
    ASSERT_EQ(got.substr(0, 6), "STACK ") << runs[i];
    ASSERT_NE(got.substr(6, 4), "NONE") << runs[i] << ": its copy was not found";
    const unsigned long used = std::stoul(got.substr(6));
    EXPECT_LE(used + margin, top - bottom) << runs[i];
    deepest = std::max(deepest, used);
  }
  std::cout << "DOSBox: PFXTOOL's stack used: " << deepest << " of " << top - bottom << " bytes at the deepest (at most "
            << top - bottom - margin << ")\n";
}

}  // namespace
