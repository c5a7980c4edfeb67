// Inputs that killed or corrupted other screen models, hostile inputs and resizes:
// the model stays standing, bounded and consistent.
#include <gtest/gtest.h>

#include <random>

#include "ModelTestUtil.h"

namespace termmodel {
namespace {

// The EXPECT form lets a test go on after a broken invariant, and why carries the model's own
// account of it into the message.
void ExpectSound(const ScreenModel& m) {
  std::string why;
  EXPECT_TRUE(m.CheckInvariants(&why)) << why;
}

// The steps of a case run on one model, so parser state, modes and the saved cursor carry over to
// the next. bytes has no length and ends at its first NUL, so a NUL cannot be part of it.
struct Step {
  const char* bytes;
  int rows = 0, cols = 0;  // resize after the bytes when set
};

struct HostileCase {
  const char* name;
  int rows, cols;
  std::vector<Step> steps;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }  // failures name the case

// Literals are split where a hex digit would follow a hex escape, as in "\x1b" "7": joined up, C++
// would read \x1b7 as a single escape.
const HostileCase kHostile[] = {
    {"SGR with more than 16 slots", 24, 80,
     {{"\x1b[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3mx"}}},
    {"DA1 reply with 17 parameters", 24, 80,
     {{"\x1b[?1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17cx"}}},
    {"wide character on one column", 24, 1, {{"\xe4\xb8\xad\xe4\xb8\xad"}}},
    {"insert mode wide character on one column", 24, 1, {{"\x1b[4h\xe4\xb8\xad" " a"}}},
    {"resize from 80 to 1 column", 24, 80,
     {{"\xe4\xb8\xad\xe6\x96\x87" "abc\x1b[1;79H\xe4\xb8\xad", 24, 1}, {"\xe4\xb8\xadx"}}},
    {"insert mode then UTF-8 C1 then a character", 24, 80, {{"\x1b[4h\xc2\x98x"}, {"\x1b\\y"}}},
    {"DECSC on row 24, shrink, DECRC, print", 24, 80,
     {{"\x1b[4h\x1b[24;1H\x1b" "7", 10, 80}, {"\x1b" "8xyz"}}},
    {"DECDHL on two rows", 2, 80, {{"ab\x1b#3cd\x1b#4\r\n\x1b#3\x1b#6ef\x1b#5\x0b\x1b#4"}}},
    {"back tab after a wide character at the last column", 24, 80, {{"\x1b[1;80H\xe4\xb8\xad\x1b[Z"}}},
    {"SGR 38 as the 16th parameter", 24, 80, {{"\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;38mx"}}},
    {"SGR 38 with sub-parameters cut off", 24, 80, {{"\x1b[38;2;1m\x1b[48:2m\x1b[58:5m\x1b[38;5mx"}}},
    {"huge parameters", 24, 80,
     {{"\x1b[99999999999;99999999999H\x1b[99999999@\x1b[99999999L\x1b[99999999S\x1b[999999999Xx"}}},
    {"unterminated OSC then more", 24, 80, {{"\x1b]0;never ends"}, {"\x1b[31m still in it"}, {"\x07ok"}}},
    {"scroll region on one row", 1, 10, {{"\x1b[1;1r\x1b[5L\x1b[5M\x1bM\x1b" "D\n\nx"}}},
    {"origin mode with a one-row screen", 1, 1, {{"\x1b[?6h\x1b[5;5Hxy\x1b[?1049h\xe4\xb8\xadz"}}},
    {"alternate screen through a resize", 24, 80,
     {{"\x1b[24;80Hx\x1b[?1049h\x1b[24;80Hy", 5, 5}, {"\x1b[?1049lz", 30, 100}, {"w"}}},
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

// Soundness is checked before and after a resize, so damage done by the bytes shows before the
// resize can hide it.
TEST_P(Hostile, ModelStaysSound) {
  const HostileCase& c = GetParam();
  ScreenModel m(c.rows, c.cols);
  for (const Step& s : c.steps) {
    m.Feed(s.bytes);
    ExpectSound(m);
    if (s.rows) {
      m.Resize(s.rows, s.cols);
      ExpectSound(m);
    }
  }
  // Resize steps change the size, so the copy takes it from the model: the case going from 80
  // columns to 1 needs a 24x1 copy, not 24x80.
  ScreenModel copy(m.Rows(), m.Cols());
  copy.Feed(m.SerializeScreen());
  ExpectSound(copy);
}

INSTANTIATE_TEST_SUITE_P(Table, Hostile, ::testing::ValuesIn(kHostile), testing::CaseName());

// The three colours take 5 values each and 4:3 takes 2, 17 in all, so the underline style is what
// a limit of 16 would cut off.
TEST(ModelRobustness, SgrKeepsWhatFollowsColonForms) {
  ScreenModel m(4, 10);
  m.Feed("\x1b[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3m");
  const Pen& p = m.GetPen();
  EXPECT_EQ(p.fg, Color::Rgb(59, 66, 97));
  EXPECT_EQ(p.bg, Color::Rgb(36, 40, 59));
  EXPECT_EQ(p.ul, Color::Rgb(224, 175, 104));
  EXPECT_EQ(UnderlineOf(p.attrs), Underline::Curly);
}

TEST(ModelRobustness, ResizeKeepsTheCursorRowAndBounds) {
  ScreenModel m(24, 80);
  m.Feed("top\x1b[20;5Hcursor row");
  ASSERT_TRUE(m.Resize(10, 40));
  // The row is looked up through the cursor, so the test does not fix where it lands. Column 5
  // leaves 4 blanks before the 10 letters, hence 14.
  EXPECT_EQ(testing::RowText(m, m.GetCursor().row).substr(0, 14), "    cursor row");
  EXPECT_FALSE(m.Resize(0, 5000));  // clamped
  EXPECT_EQ(m.Rows(), 1);
  EXPECT_EQ(m.Cols(), kMaxCols);
  ExpectSound(m);
  ASSERT_TRUE(m.Resize(500, 1000));
  // The "e" fills the last cell of the bottom row, so the "n" has to wrap at the largest row and
  // column.
  m.Feed("\x1b[500;1000Hend");
  ExpectSound(m);
}

// The cursor is on row 2 with three blank rows below it. Dropping exactly those gives 3 rows, so
// "a" stays at the top.
TEST(ModelRobustness, ShrinkDropsBlankRowsBelowTheCursorFirst) {
  ScreenModel m(6, 10);
  m.Feed("a\r\nb\r\nc");
  m.Resize(3, 10);
  EXPECT_EQ(testing::Screen(m), (std::vector<std::string>{"a         ", "b         ", "c         "}));
  EXPECT_EQ(m.GetCursor().row, 2);
}

// The line break goes before each row but the first, so n equal to the screen's height fills it
// without scrolling.
std::vector<std::string> NumberedRows(ScreenModel& m, int n) {
  for (int i = 0; i < n; ++i) m.Feed((i ? "\r\nrow " : "row ") + std::to_string(i));
  return testing::Screen(m);
}

// Rows a shrink pushes off the top come back on a grow, as in xterm; the cursor stays
// on its text.
TEST(ModelRobustness, ShrinkAndGrowBackLosesNoRows) {
  ScreenModel m(25, 80);
  const std::vector<std::string> before = NumberedRows(m, 25);
  const Cursor cursor = m.GetCursor();
  m.Feed("\x1b" "7");  // a saved cursor follows its row too
  ASSERT_TRUE(m.Resize(10, 80));
  // Every row holds text and the cursor is on the last, so the 15 rows lost must come off the top.
  EXPECT_EQ(testing::RowText(m, 0).substr(0, 6), "row 15");
  ASSERT_TRUE(m.Resize(17, 80));
  ASSERT_TRUE(m.Resize(25, 80));
  EXPECT_EQ(testing::Screen(m), before);
  EXPECT_EQ(m.GetCursor(), cursor);
  // Homing first means that only the restore can bring the cursor back to row 24.
  m.Feed("\x1b[H\x1b" "8");
  EXPECT_EQ(m.GetCursor().row, cursor.row);
  ExpectSound(m);

  // narrower on the way: rows pushed away keep their width, rows that stayed were cut
  ASSERT_TRUE(m.Resize(5, 4));
  ASSERT_TRUE(m.Resize(25, 80));
  EXPECT_EQ(testing::RowText(m, 0).substr(0, 6), "row 0 ");
  // "row 24" was on screen at 4 columns, so its digits are gone and blanks fill the width.
  EXPECT_EQ(testing::RowText(m, 24).substr(0, 6), "row   ");
  ExpectSound(m);
}

// Once output scrolls the top row away, nothing stale comes back on a grow.
TEST(ModelRobustness, GrowAfterScrollingBringsBlankRows) {
  ScreenModel m(25, 80);
  NumberedRows(m, 25);
  ASSERT_TRUE(m.Resize(10, 80));
  // The cursor is on the bottom row, so this scrolls "row 15" away and "row 16" becomes the top.
  m.Feed("\r\nnew");
  ASSERT_TRUE(m.Resize(25, 80));
  EXPECT_EQ(testing::RowText(m, 0).substr(0, 6), "row 16");
  EXPECT_EQ(testing::RowText(m, 9).substr(0, 3), "new");
  EXPECT_EQ(testing::RowText(m, 10), std::string(80, ' '));
  ExpectSound(m);
}

// Random bytes with random resizes, a fixed seed: a quick stand-in for the fuzzer
// in every test run.
TEST(ModelRobustness, RandomBytesAndResizes) {
  std::mt19937 rng(6);
  const char alphabet[] = "\x1b[];:?>=<!$ #()0123456789;;;mHJKLMPX@abcdhlrsu\xe4\xb8\xad\xc2\x9b\xcc\x81\n\r\t\b\x0e\x0f\x07\x18";
  // One model lives through all rounds, so a sequence cut off at the end of a buffer runs on into
  // the next, even across a resize.
  ScreenModel m(10, 20);
  std::string buf;
  for (int round = 0; round < 300; ++round) {
    buf.clear();
    int len = int(rng() % 200);
    // Three bytes in four come from the alphabet, without its closing NUL, and the fourth is any
    // of the 256 values.
    for (int i = 0; i < len; ++i)
      buf += rng() % 4 ? alphabet[rng() % (sizeof alphabet - 1)] : char(rng() % 256);
    m.Feed(buf);
    if (rng() % 10 == 0) m.Resize(1 + int(rng() % 30), 1 + int(rng() % 60));
    std::string why;
    // Stops at the first bad round, since later ones would start from a broken model.
    ASSERT_TRUE(m.CheckInvariants(&why)) << why << " in round " << round;
  }
}

}  // namespace
}  // namespace termmodel
