/*
 * Checks how a matched number is rewritten in place into dashed form. Each test resets the
 * scanner, puts the matched text in CurrentNumber and its pattern in PatternNo, then calls
 * NormaliseNumber, which takes no arguments and works on those globals.
 */
#include <gtest/gtest.h>

#include "numtrap/recognition/Normalise.h"
#include "numtrap/recognition/Scanner.h"

namespace {

using namespace std::string_view_literals;

struct NormaliseCase {
  // A view, not a C string, so that a separator may be a NUL: the sv literal in the last case
  // keeps its full length.
  std::string_view match;
  std::uint8_t pattern;
  const char* expected;
};

// One matched text per pattern, with the separators the screens use.
const NormaliseCase NormaliseCases[] = {
    {"212.555.1234", 1, "212-555-1234"},
    {"212) 555-1234", 2, "212-555-1234"},
    {"212 / 555-1234", 3, "212-555-1234"},
    {"212-555  1234", 4, "212-555-1234"},
    {"212)-555  1234", 5, "212-555-1234"},
    {"212 - 555 .1234", 6, "212-555-1234"},
    {"212/555 - 1234", 7, "212-555-1234"},
    {"212 /555 - 1234", 8, "212-555-1234"},
    {"212 / 555 - 1234", 9, "212-555-1234"},
    {"555.1234", 10, "555-1234"},
    {"555  1234", 11, "555-1234"},
    {"555 - 1234", 12, "555-1234"},
    // of a longer gap the last character becomes the dash, whatever it was
    {"212xy555ab1234", 5, "212-555-1234"},
    {"555\xff\0" "1234"sv, 11, "555-1234"},
};

// PatternNo must come through unchanged. EXPECT lets the remaining cases run after a failure, and
// the trace names the failing text.
TEST(NormaliseNumber, EachPatternGivesTheCanonicalForm) {
  for (const NormaliseCase& c : NormaliseCases) {
    SCOPED_TRACE(c.match);
    ResetScanner();
    CurrentNumber = c.match;
    PatternNo = c.pattern;
    NormaliseNumber();
    EXPECT_EQ(CurrentNumber.View(), c.expected);
    EXPECT_EQ(PatternNo, c.pattern);
  }
}

// Eight characters are three digits, the dash and four digits.
TEST(NormaliseNumber, SevenDigitNumberGetsNoAreaCode) {
  ResetScanner();
  CurrentNumber = "555 1234";
  PatternNo = 10;
  NormaliseNumber();
  EXPECT_EQ(CurrentNumber.View(), "555-1234");
  EXPECT_EQ(CurrentNumber.Length(), 8u);
}

}  // namespace
