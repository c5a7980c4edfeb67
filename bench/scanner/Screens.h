#pragma once
// The screens both scanner benchmarks read: a BBS list with a number on
// every row, and a message screen with digits everywhere but no number.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace benchscreens {

inline const char* const Formats[] = {
    "(%03d) %03d-%04d", "%03d-%03d-%04d", "%03d.%03d.%04d", "1-%03d-%03d-%04d", "%03d / %03d - %04d",
};
inline const char* const Names[] = {"The Pit", "Night Owl", "Fido Junction", "Data Dungeon",
                                    "Motor City", "Lakeside", "Rusty Modem", "Echo Base"};
inline const int AreaCodes[] = {313, 212, 616, 517, 810};
inline const int Exchanges[] = {325, 356, 465, 224, 882, 961};

// Rows 1 to rows - 1 (the bar's row is not scanned), 80 characters each.
inline std::vector<std::string> MakeScreen(int rows, bool withNumbers) {
  std::vector<std::string> screen;
  for (int r = 1; r < rows; ++r) {
    char number[32], line[96];
    if (withNumbers) {
      if (r % 6 == 5) {
        std::snprintf(number, sizeof number, "%03d-%04d", Exchanges[r % 6], 1000 + 37 * r);
      } else {
        std::snprintf(number, sizeof number, Formats[r % 5], AreaCodes[r % 5], Exchanges[r % 6],
                      1000 + 37 * r);
      }
      std::snprintf(line, sizeof line, "%3d  %-16s %-18s 14400 v.32bis  Node %d", r,
                    Names[r % 8], number, r % 4 + 1);
    } else {
      std::snprintf(line, sizeof line,
                    "#%04d %02d/%02d/%02d %02d:%02d  %-14s Re: 300/1200/2400 and 9600 bps", 1000 + r,
                    r % 12 + 1, r % 28 + 1, 89, r % 24, (7 * r) % 60, Names[r % 8]);
    }
    std::string row(line);
    row.resize(80, ' ');
    screen.push_back(row);
  }
  return screen;
}

// The screen as one text, rows separated by line feeds.
inline std::string ScreenText(const std::vector<std::string>& screen) {
  std::string text;
  for (const std::string& row : screen) {
    text += row;
    text += '\n';
  }
  return text;
}

// Both benchmarks run the same screens, so that their figures compare: 25 and
// 50 rows, with numbers and without.
inline void ScreenArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "numbers"})
      ->Args({25, 1})
      ->Args({25, 0})
      ->Args({50, 1})
      ->Args({50, 0})
      ->Unit(benchmark::kMicrosecond);
}

// The numbers found and the rows read a second (every row but the bar's).
inline void ReportScreen(benchmark::State& state, int rows, int found) {
  state.counters["numbers"] = found;
  state.counters["rows/s"] =
      benchmark::Counter(double(rows - 1), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace benchscreens
