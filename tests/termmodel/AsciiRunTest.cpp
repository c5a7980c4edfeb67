// Runs of printable ASCII and whole UTF-8 characters take paths of their own through
// the model: fed whole, at every split, and a byte at a time they must leave the same
// cells, cursor and state.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ModelTestUtil.h"

namespace termmodel {
namespace {

// Checks the model against itself: a ScreenModel fed one byte per call is the reference, and
// models fed the same bytes in larger pieces must match it through ExpectSame. The table supplies
// hand-picked streams that are also cut at each position, while the last test draws random ones.
// Agreement alone would miss a mistake shared by both ways of feeding, so the pen test compares
// cells with written-out values instead.
struct RunCase {
  const char* name;
  int cols;
  std::string bytes;
};

// Starts over after 26 letters, so Letters(29) ends in "abc". Passing 'A' as the start tells a
// second run apart from the first.
std::string Letters(int n, char from = 'a') {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(from + i % 26);
  return s;
}

// Narrow widths let short strings reach the margin: 25 letters at width 10 fill two rows and half
// of a third, and 29 letters at width 6 overrun the 24 cells of four rows and scroll once.
const RunCase kRuns[] = {
    {"fills the row exactly", 10, Letters(10)},
    {"crosses the margin with autowrap", 10, Letters(25)},
    {"crosses the margin without autowrap", 10, "\x1b[?7l" + Letters(25) + "\r\n" + Letters(9) + "XY"},
    {"pending wrap then more", 10, Letters(10) + "\x1b[1;34m" + Letters(3, 'A')},
    {"pending wrap then a wide character", 10, Letters(10) + "\xe4\xb8\xad" + Letters(4)},
    {"wide character at the margin wraps", 10, Letters(9) + "\xe4\xb8\xad" + Letters(3)},
    {"run over a wide character's halves", 10,
     "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\r\x1b[2C" + Letters(3) + "\r\x1b[1C" + Letters(1)},
    {"insert mode across the margin", 10, Letters(8) + "\r\x1b[4h" + Letters(5, 'A') + "\x1b[4l" + Letters(4)},
    {"insert mode without autowrap", 10, "\x1b[?7l" + Letters(8) + "\r\x1b[4h" + Letters(15, 'A')},
    {"colored background erases then a run", 10,
     Letters(10) + "\r\n\x1b[44m\x1b[K" + Letters(3) + "\x1b[0m" + Letters(12)},
    {"charset switch inside text", 10, Letters(4) + "\x1b(0qqq\x1b(B" + Letters(8) + "\x0eqx\x0f" + Letters(3)},
    {"REP after a run", 10, Letters(3) + "\x1b[12b" + Letters(2)},
    {"right margin scrolls the screen", 6, Letters(6 * 4 + 5)},
    {"one column", 1, Letters(5) + "\xe4\xb8\xad" + Letters(2)},
    {"combining mark after a run and at the margin", 10, Letters(3) + "\xcc\x81" + Letters(7) + "\xcc\x81"},
};

class AsciiRun : public ::testing::TestWithParam<RunCase> {};

// A failed ASSERT_ leaves only this helper, not the test that called it, so a caller that wants to
// stop must ask HasFailure itself.
void ExpectSame(const ScreenModel& want, const ScreenModel& got, const std::string& how) {
  ASSERT_EQ(want.Rows(), got.Rows()) << how;
  for (int r = 0; r < want.Rows(); ++r)
    for (int c = 0; c < want.Cols(); ++c)
      ASSERT_EQ(want.At(r, c), got.At(r, c)) << how << " row " << r << " col " << c;
  EXPECT_EQ(want.GetCursor(), got.GetCursor()) << how;
  EXPECT_EQ(want.SerializeState(), got.SerializeState()) << how;
  std::string why;
  EXPECT_TRUE(got.CheckInvariants(&why)) << how << ": " << why;
}

TEST_P(AsciiRun, WholeSplitAndByteFeedsAgree) {
  const RunCase& rc = GetParam();
  const int rows = 4;
  ScreenModel bytewise(rows, rc.cols);
  for (char ch : rc.bytes) bytewise.Feed(&ch, 1);
  ScreenModel whole(rows, rc.cols);
  whole.Feed(rc.bytes);
  ExpectSame(bytewise, whole, "whole");
  // Neither part is ever empty. Cuts also land inside escape sequences and multi-byte characters,
  // so half-read input has to survive from one Feed to the next.
  for (size_t cut = 1; cut < rc.bytes.size(); ++cut) {
    ScreenModel split(rows, rc.cols);
    split.Feed(rc.bytes.data(), cut);
    split.Feed(rc.bytes.data() + cut, rc.bytes.size() - cut);
    ExpectSame(bytewise, split, "split at " + std::to_string(cut));
  }
}

// Inside this namespace testing:: means termmodel::testing, which holds CaseName; gtest's own
// names need the leading ::.
INSTANTIATE_TEST_SUITE_P(Table, AsciiRun, ::testing::ValuesIn(kRuns), testing::CaseName());

// The pen of every cell of a run is the one in force, with its colours in each form.
TEST(AsciiRunPen, EveryCellTakesThePen) {
  ScreenModel m(2, 20);
  m.Feed("\x1b[1;4;38;2;1;2;3;48;5;200;58;5;9m" + Letters(15));
  // Cell 0 serves as the pattern for the other cells, so its two colours are first checked against
  // the values in the sequence.
  Pen want = m.At(0, 0).pen;
  EXPECT_EQ(want.fg, Color::Rgb(1, 2, 3));
  EXPECT_EQ(want.bg, Color::Index256(200));
  for (int c = 0; c < 15; ++c) {
    EXPECT_EQ(m.At(0, c).ch, char32_t('a' + c));
    EXPECT_EQ(m.At(0, c).pen, want);
    EXPECT_EQ(m.At(0, c).width, 1);
    EXPECT_EQ(m.At(0, c).nmarks, 0);
  }
}

// Random text of valid, broken and cut UTF-8 (C1 controls, overlong forms, surrogates,
// code points past U+10FFFF among them), ASCII and controls, fed in random pieces.
TEST(FeedPaths, RandomUtf8AgreesWithAByteAtATime) {
  const char* pieces[] = {
      "ab", "\xc3\xa9", "\xd0\xbf\xd1\x80", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xcc\x81",
      "\xc2\x85", "\xc2\x9b" "2J", "\xc2\x9c", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80",
      "\xf4\x90\x80\x80", "\xf5", "\x80", "\xe4\xb8", "\xf0\x9f", "\x1b[31m", "\r\n", "\t", "\x1b",
      "\x18", "\xef\xbc\xa1", "\xe2\x94\x80", "\x1b]0;t\xc3\xa9\x07", "\x1b[4h", "\x1b[4l",
  };
  // The fixed seed makes a failing round number reproducible.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += pieces[rng() % std::size(pieces)];
    ScreenModel bytewise(5, 7);
    for (char ch : bytes) bytewise.Feed(&ch, 1);
    ScreenModel pieced(5, 7);
    for (size_t at = 0; at < bytes.size();) {
      // Takes 1 to 9 bytes, cut down to what is left: a draw of 8 with 3 bytes remaining feeds 3.
      size_t n = std::min(bytes.size() - at, size_t(1 + rng() % 9));
      pieced.Feed(bytes.data() + at, n);
      at += n;
    }
    ExpectSame(bytewise, pieced, "round " + std::to_string(round));
    // Stops at the first bad round instead of reporting the rest as well.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace termmodel
