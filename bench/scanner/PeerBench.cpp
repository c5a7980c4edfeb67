// The same screens through libphonenumber's PhoneNumberMatcher (region US,
// default leniency VALID): what a user would pick instead of our scanner.
#include <benchmark/benchmark.h>
#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include "Screens.h"

namespace {

using i18n::phonenumbers::PhoneNumberMatch;
using i18n::phonenumbers::PhoneNumberMatcher;

int MatchAll(const std::string& text) {
  PhoneNumberMatcher matcher(text, "US");
  PhoneNumberMatch match;
  int found = 0;
  while (matcher.HasNext()) {
    matcher.Next(&match);
    ++found;
  }
  return found;
}

void BM_PhoneNumberMatcher(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool withNumbers = state.range(1) != 0;
  const std::string text = benchscreens::ScreenText(benchscreens::MakeScreen(rows, withNumbers));
  int found = 0;
  for (auto _ : state) {
    found = MatchAll(text);
    benchmark::DoNotOptimize(found);
  }
  benchscreens::ReportScreen(state, rows, found);
}

}  // namespace

BENCHMARK(BM_PhoneNumberMatcher)->Apply(benchscreens::ScreenArgs);

BENCHMARK_MAIN();
