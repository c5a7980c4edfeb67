// How fast the screen model takes a child's output, and how fast a whole screen is
// read back. Each feeding iteration is 100 MB, built by repeating a 4 MB sample.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "termmodel/ScreenModel.h"

namespace {

using termmodel::Cell;
using termmodel::ScreenModel;

constexpr size_t kSample = 4u << 20;
constexpr int kRepeats = 25;  // 100 MB per iteration

// Text as cat of a source file gives it: ASCII lines of 0..120 characters, CR LF.
std::string PlainSample() {
  std::mt19937 rng(1);
  std::string s;
  while (s.size() < kSample) {
    int len = int(rng() % 121);
    for (int i = 0; i < len; ++i) s += char(' ' + rng() % 95);
    s += "\r\n";
  }
  return s;
}

// Output of ls --color, compilers and editors: SGR in 16, 256 and RGB forms, Latin
// and Cyrillic UTF-8, wide CJK characters, a combining mark, and cursor moves.
std::string MixedSample() {
  std::mt19937 rng(2);
  const char* pieces[] = {
      "\x1b[0m", "\x1b[1;34m", "\x1b[01;32m", "\x1b[38;5;208m", "\x1b[48;5;236m",
      "\x1b[38;2;200;120;40m", "\x1b[4m", "\x1b[7m", "\x1b[K", "\x1b[m",
      "caf\xc3\xa9 ", "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 ", "\xe4\xb8\xad\xe6\x96\x87 ",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "e\xcc\x81", "\xe2\x94\x80\xe2\x94\x82", "src/main.cpp",
      "error: ", "warning: ", "drwxr-xr-x ", "  42 ", "\t", "\x1b[5G", "\x1b[2C",
  };
  std::string s;
  while (s.size() < kSample) {
    int n = 3 + int(rng() % 14);
    for (int i = 0; i < n; ++i) {
      s += pieces[rng() % (sizeof pieces / sizeof *pieces)];
      int word = int(rng() % 8);
      for (int k = 0; k < word; ++k) s += char('a' + rng() % 26);
    }
    s += "\x1b[0m\r\n";
  }
  return s;
}

void Feed(benchmark::State& state, const std::string& sample) {
  ScreenModel m(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    for (int i = 0; i < kRepeats; ++i) m.Feed(sample);
    benchmark::DoNotOptimize(m.GetCursor());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kRepeats * int64_t(sample.size()));
}

void BM_Plain(benchmark::State& state) {
  static const std::string sample = PlainSample();
  Feed(state, sample);
}

void BM_Mixed(benchmark::State& state) {
  static const std::string sample = MixedSample();
  Feed(state, sample);
}

// What the host does on the hot key: every cell of the screen once.
void BM_ReadAllCells(benchmark::State& state) {
  ScreenModel m(int(state.range(0)), int(state.range(1)));
  m.Feed(MixedSample().substr(0, 1 << 16));
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int r = 0; r < m.Rows(); ++r) {
      const Cell* row = m.Row(r);
      for (int c = 0; c < m.Cols(); ++c) sum += row[c].ch + row[c].pen.fg.bits + row[c].pen.attrs;
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_Plain)->Args({25, 80})->Args({50, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mixed)->Args({25, 80})->Args({50, 200})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllCells)->Args({25, 80})->Args({50, 200})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
