// PFXTOOL.COM in DOSBox: every command on the sample data in one run
// (PfxtoolCase.h has the commands and what they must leave).
#include "tests/realdos/DosBox.h"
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

}  // namespace
