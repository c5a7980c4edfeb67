// The line scanner over whole screens: with numbers, the first scan and then
// Down until the bottom (every number highlighted and classified once);
// without numbers, the first scan running off the bottom.
#include <benchmark/benchmark.h>

#include "Screens.h"
#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "platform/pc/model/Adapter.h"
#include "tests/support/ScanState.h"

namespace {

void Prepare(int rows, bool withNumbers) {
  scanstate::ResetScanState(rows == 50 ? pc::VgaColour50Adapter : pc::VgaColour25Adapter);
  DefaultAreaCode = "313";
  CityTable[1].AreaCode = 313;
  CityTable[1].CityCode = "DETROIT";
  AddPrefix(CityTable[1], 325);
  LocalFilePath = "DETROIT.DAT";
  LocalRecord.AreaCode = 313;
  AddPrefix(LocalRecord, 356);
  BarRow = static_cast<std::uint8_t>(rows);
  std::vector<std::string> screen = benchscreens::MakeScreen(rows, withNumbers);
  for (std::size_t r = 0; r < screen.size(); ++r)
    WriteString(static_cast<std::uint8_t>(r + 1), 1, 0x07, screen[r]);
}

// One activation's worth of scanning; returns the numbers highlighted.
int ScanWholeScreen() {
  bool none = false, edge = false;
  ScanRow = 0;
  ScanForNumber(false, ScanRow, +1, none, edge);
  if (none) return 0;
  int found = 1;
  while (true) {
    ScanForNumber(true, ScanRow, +1, none, edge);
    if (edge) break;
    ++found;
  }
  RestoreRect(ScanRow, 1, 1, 80, RowSave);
  return found;
}

void BM_ScanForNumber(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool withNumbers = state.range(1) != 0;
  Prepare(rows, withNumbers);
  int found = 0;
  for (auto _ : state) {
    found = ScanWholeScreen();
    benchmark::DoNotOptimize(found);
  }
  if (found != (withNumbers ? rows - 1 : 0))
    state.SkipWithError("the screen did not scan as built");
  benchscreens::ReportScreen(state, rows, found);
}

}  // namespace

BENCHMARK(BM_ScanForNumber)->Apply(benchscreens::ScreenArgs);

BENCHMARK_MAIN();
