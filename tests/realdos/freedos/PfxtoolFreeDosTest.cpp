// PFXTOOL.COM on the FreeDOS kernel: the same batch of commands as in
// DOSBox (PfxtoolCase.h), its files and ERRORLEVELs taken off the floppy.
#include "tests/realdos/PfxtoolCase.h"
#include "tests/realdos/freedos/FreeDos.h"

namespace {

class FreeDosPfxtool : public FreeDosTest {};

TEST_F(FreeDosPfxtool, EveryCommandOnTheSampleData) {
  Install("PFXTOOL.COM");
  for (const auto& [name, bytes] : pfxtoolcase::Inputs()) Put(name, bytes);
  std::vector<std::string> batch = {"@echo off"};
  for (const std::string& line : pfxtoolcase::Batch()) batch.push_back(line);
  batch.push_back("echo ALL DONE");
  ASSERT_TRUE(Boot(batch));
  ASSERT_TRUE(WaitForText("ALL DONE", 60)) << ScreenText(Last());
  PowerOff();
  pfxtoolcase::Expect([this](const std::string& name) { return Get(name); },
                      [this](const std::string& name) { return Has(name); });
}

}  // namespace
