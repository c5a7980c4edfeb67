// Sequences in, rows and cursor out, on small screens (rows written as literals).
#include <gtest/gtest.h>

#include "ModelTestUtil.h"

namespace termmodel {
namespace {

using testing::Screen;

// One row of the table: the bytes to feed into a fresh 4x10 model and everything expected
// afterwards. The table is the place for behaviour that shows in the text and the cursor; colours
// and attributes are not part of a case.
struct ScreenCase {
  const char* name;
  // Read as a C string, so it ends at the first NUL. It has to end between sequences as well,
  // because the test asks for the ground state once it has been fed.
  const char* input;
  // Padded with blanks to 10 columns, not 10 bytes. A wide character fills two columns but is
  // written once, and a combining mark adds bytes but no column: the "wide character" case has 2 +
  // 1 + 7 columns in 11 bytes.
  std::vector<std::string> rows;  // 4 rows of 10 columns
  // Counted from 0, while positions in the escape sequences count from 1. In "DECSC DECRC" the
  // cursor is saved at 2;3, which is row 1, column 2 here, and printing x after the restore leaves
  // it at 1, 3.
  int row, col;
  // With a pending wrap the cursor stays on column 9 until the next character wraps. A case that
  // leaves this out still asserts something, namely that no wrap is pending.
  bool pending = false;
};
// gtest finds this overload through the namespace of ScreenCase, so the two have to stay together.
// Without it a failure would dump the bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }  // failures name the case

// Where tmux 3.3 is not xterm (the model follows xterm), the case says "tmux:".
const ScreenCase kCases[] = {
    {"plain", "hello", {"hello     ", "          ", "          ", "          "}, 0, 5},
    {"autowrap", "0123456789ab", {"0123456789", "ab        ", "          ", "          "}, 1, 2},
    {"pending wrap", "0123456789", {"0123456789", "          ", "          ", "          "}, 0, 9, true},
    {"CR ends a pending wrap", "0123456789\r", {"0123456789", "          ", "          ", "          "}, 0, 0},
    // tmux: BS at a pending wrap stays on the last column, so X lands on 9
    {"BS at a pending wrap leaves the last column", "0123456789\b", {"0123456789", "          ", "          ", "          "}, 0, 8},
    {"LF keeps the column", "ab\ncd", {"ab        ", "  cd      ", "          ", "          "}, 1, 4},
    {"scroll at the bottom", "1\r\n2\r\n3\r\n4\r\n5", {"2         ", "3         ", "4         ", "5         "}, 3, 1},
    {"autowrap off keeps the last column", "\x1b[?7l0123456789abc", {"012345678c", "          ", "          ", "          "}, 0, 9},
    {"wide character", "\xe4\xb8\xad!", {"\xe4\xb8\xad!       ", "          ", "          ", "          "}, 0, 3},
    {"wide character wraps first", "\x1b[1;10H\xe4\xb8\xad", {"          ", "\xe4\xb8\xad        ", "          ", "          "}, 1, 2},
    {"back tab after a wide character at the last column", "\x1b[1;10H\xe4\xb8\xad\x1b[Z", {"          ", "\xe4\xb8\xad        ", "          ", "          "}, 1, 0},
    {"overwriting the right half clears the left", "\xe4\xb8\xad\x1b[1;2Hx", {" x        ", "          ", "          ", "          "}, 0, 2},
    {"overwriting the left half clears the right", "\xe4\xb8\xad\x1b[1;1Hx", {"x         ", "          ", "          ", "          "}, 0, 1},
    {"wide character at the end of the screen", "\x1b[4;9H\xe4\xb8\xad", {"          ", "          ", "          ", "        \xe4\xb8\xad"}, 3, 9, true},
    {"combining mark joins the previous cell", "e\xcc\x81x", {"e\xcc\x81x        ", "          ", "          ", "          "}, 0, 2},
    {"combining mark at a pending wrap", "012345678e\xcc\x81", {"012345678e\xcc\x81", "          ", "          ", "          "}, 0, 9, true},
    {"invalid UTF-8", "\xff" "a\xe4\xb8" "b\xc0\xaf", {"\xef\xbf\xbd" "a\xef\xbf\xbd" "b\xef\xbf\xbd\xef\xbf\xbd    ", "          ", "          ", "          "}, 0, 6},
    {"UTF-8 surrogate is invalid", "\xed\xa0\x80", {"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd       ", "          ", "          ", "          "}, 0, 3},
    {"insert mode", "abc\x1b[1;1H\x1b[4hX", {"Xabc      ", "          ", "          ", "          "}, 0, 1},
    {"insert pushes a wide character off the end", "12345678\xe4\xb8\xad\x1b[1;1H\x1b[4hX", {"X12345678 ", "          ", "          ", "          "}, 0, 1},
    {"ICH", "abcdef\x1b[1;2H\x1b[2@", {"a  bcdef  ", "          ", "          ", "          "}, 0, 1},
    // tmux: ICH on the right half of a wide character keeps the character
    {"ICH on the right half of a wide character blanks it", "\xe4\xb8\xad" "ab\x1b[1;2H\x1b[2@", {"    ab    ", "          ", "          ", "          "}, 0, 1},
    {"DCH", "abcdef\x1b[1;2H\x1b[2P", {"adef      ", "          ", "          ", "          "}, 0, 1},
    {"DCH through a wide character", "a\xe4\xb8\xad" "bc\x1b[1;3H\x1b[P", {"a bc      ", "          ", "          ", "          "}, 0, 2},
    {"ECH", "abcdef\x1b[1;2H\x1b[2X", {"a  def    ", "          ", "          ", "          "}, 0, 1},
    {"EL 0", "abcdef\x1b[1;3H\x1b[K", {"ab        ", "          ", "          ", "          "}, 0, 2},
    {"EL 1", "abcdef\x1b[1;3H\x1b[1K", {"   def    ", "          ", "          ", "          "}, 0, 2},
    {"EL 2", "abcdef\x1b[1;3H\x1b[2K", {"          ", "          ", "          ", "          "}, 0, 2},
    // tmux: EL at a pending wrap keeps the last column and the pending wrap
    {"EL at a pending wrap clears the last column", "0123456789\x1b[K", {"012345678 ", "          ", "          ", "          "}, 0, 9},
    {"ED 0", "aa\r\nbb\r\ncc\x1b[2;2H\x1b[J", {"aa        ", "b         ", "          ", "          "}, 1, 1},
    {"ED 1", "aa\r\nbb\r\ncc\x1b[2;1H\x1b[1J", {"          ", " b        ", "cc        ", "          "}, 1, 0},
    {"ED 2 keeps the cursor", "aa\r\nbb\x1b[2J", {"          ", "          ", "          ", "          "}, 1, 2},
    {"CUP and clamping", "\x1b[9;99Hx\x1b[2;3Hy", {"          ", "  y       ", "          ", "         x"}, 1, 3},
    {"CUU CUD CUF CUB", "\x1b[3;3H\x1b[A\x1b[2C\x1b[B\x1b[3Dx", {"          ", "          ", " x        ", "          "}, 2, 2},
    {"CNL CPL", "\x1b[2;5H\x1b[Ea\x1b[2Fb", {"b         ", "          ", "a         ", "          "}, 0, 1},
    {"CHA HPA HPR VPA VPR", "\x1b[5Ga\x1b[2`b\x1b[3ac\x1b[3dd\x1b[ee", {" b  ac    ", "          ", "      d   ", "       e  "}, 3, 8},
    {"scroll region LF", "\x1b[2;3r\x1b[3;1Ha\nb\nc", {"          ", " b        ", "  c       ", "          "}, 2, 3},
    {"region scroll keeps the rows outside", "top\x1b[4;1Hbot\x1b[2;3r\x1b[2;1Hx\r\ny\r\nz", {"top       ", "y         ", "z         ", "bot       "}, 2, 1},
    {"setting the region homes the cursor", "\x1b[3;3H\x1b[2;3r", {"          ", "          ", "          ", "          "}, 0, 0},
    // tmux: with origin mode DECSTBM homes to the top of the screen
    {"setting the region homes to its top in origin mode", "\x1b[?6h\x1b[2;3r", {"          ", "          ", "          ", "          "}, 1, 0},
    {"origin mode", "\x1b[2;3r\x1b[?6h\x1b[1;1Hx\x1b[9;1Hy", {"          ", "x         ", "y         ", "          "}, 2, 1},
    // tmux: IL and DL keep the cursor's column
    {"IL in the region", "a\r\nb\r\nc\r\nd\x1b[2;3r\x1b[2;1H\x1b[L", {"a         ", "          ", "b         ", "d         "}, 1, 0},
    {"DL in the region", "a\r\nb\r\nc\r\nd\x1b[1;3r\x1b[1;1H\x1b[M", {"b         ", "c         ", "          ", "d         "}, 0, 0},
    // tmux: DL below the region deletes lines there
    {"DL outside the region does nothing", "a\r\nb\r\nc\r\nd\x1b[1;2r\x1b[4;1H\x1b[M", {"a         ", "b         ", "c         ", "d         "}, 3, 0},
    {"IL outside the region does nothing", "a\r\nb\r\nc\r\nd\x1b[1;2r\x1b[4;1H\x1b[L", {"a         ", "b         ", "c         ", "d         "}, 3, 0},
    {"SU SD", "a\r\nb\r\nc\r\nd\x1b[S\x1b[2T", {"          ", "          ", "b         ", "c         "}, 3, 1},
    {"RI at the top scrolls down", "a\r\nb\x1b[1;1H\x1bM", {"          ", "a         ", "b         ", "          "}, 0, 0},
    {"IND NEL", "ab\x1b" "Dc\x1b" "Ed", {"ab        ", "  c       ", "d         ", "          "}, 2, 1},
    {"tab stops", "\tx\x1b[3g\r\ty", {"        xy", "          ", "          ", "          "}, 0, 9, true},
    // tmux: CHT (CSI I) is not known and the cursor stays
    {"HTS and CHT", "\x1b[1;4H\x1bH\r\x1b[2Ix", {"        x ", "          ", "          ", "          "}, 0, 9},
    {"DEC special graphics", "\x1b(0lqk\x1b(Bq", {"\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90q      ", "          ", "          ", "          "}, 0, 4},
    {"SO and SI", "\x1b)0\x0eq\x0fq", {"\xe2\x94\x80q        ", "          ", "          ", "          "}, 0, 2},
    {"UK set", "\x1b(A#", {"\xc2\xa3         ", "          ", "          ", "          "}, 0, 1},
    {"REP", "a\x1b[3b", {"aaaa      ", "          ", "          ", "          "}, 0, 4},
    {"REP after a combining mark repeats nothing", "e\xcc\x81\x1b[5b", {"e\xcc\x81         ", "          ", "          ", "          "}, 0, 1},
    // tmux: REP still repeats after a control or another sequence
    {"REP after a control repeats nothing", "a\r\x1b[3b", {"a         ", "          ", "          ", "          "}, 0, 0},
    {"DECSC DECRC", "\x1b[2;3H\x1b" "7\x1b[4;4H\x1b" "8x", {"          ", "  x       ", "          ", "          "}, 1, 3},
    // tmux: mode 1048 is not known
    {"mode 1048 saves and restores", "\x1b[2;3H\x1b[?1048h\x1b[4;4H\x1b[?1048lx", {"          ", "  x       ", "          ", "          "}, 1, 3},
    // tmux: DECRC does not bring back the pending wrap, X overwrites the last column
    {"DECRC restores a pending wrap", "0123456789\x1b" "7\x1b[H\x1b" "8X", {"0123456789", "X         ", "          ", "          "}, 1, 1},
    {"CSI s and u", "\x1b[2;3H\x1b[s\x1b[4;4H\x1b[ux", {"          ", "  x       ", "          ", "          "}, 1, 3},
    {"alternate screen 1049", "main\x1b[?1049h\x1b[3;3Halt\x1b[?1049l", {"main      ", "          ", "          ", "          "}, 0, 4},
    {"alternate screen shows its own cells", "main\x1b[?1049halt", {"    alt   ", "          ", "          ", "          "}, 0, 7},
    {"alternate screen 47 keeps the cursor", "ab\x1b[?47hc\x1b[?47ld", {"ab d      ", "          ", "          ", "          "}, 0, 4},
    {"OSC with BEL", "\x1b]0;title\x07X", {"X         ", "          ", "          ", "          "}, 0, 1},
    {"OSC with ST", "\x1b]8;;http://x\x1b\\X", {"X         ", "          ", "          ", "          "}, 0, 1},
    {"DCS APC PM SOS", "\x1bPq#0\x1b\\\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\X", {"X         ", "          ", "          ", "          "}, 0, 1},
    {"CAN cancels a CSI", "\x1b[1\x18X", {"X         ", "          ", "          ", "          "}, 0, 1},
    {"C0 inside a CSI acts", "ab\x1b[\r1C", {"ab        ", "          ", "          ", "          "}, 0, 1},
    // tmux: C1 controls in UTF-8 are dropped and "2;3Hx" is printed
    {"C1 CSI in UTF-8", "\xc2\x9b" "2;3Hx", {"          ", "  x       ", "          ", "          "}, 1, 3},
    // tmux: likewise SOS is dropped and "xyz" printed
    {"UTF-8 SOS swallowed up to ST", "\x1b[4h\xc2\x98xyz\x1b\\Q", {"Q         ", "          ", "          ", "          "}, 0, 1},
    {"DECALN", "\x1b#8", {"EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE", "EEEEEEEEEE"}, 0, 0},
    {"double height lines are ignored", "a\x1b#3b\x1b#4c", {"abc       ", "          ", "          ", "          "}, 0, 3},
    {"queries are ignored", "\x1b[c\x1b[6n\x1b[>c\x1b[?12$p\x1b[14t\x1b[?u" "a", {"a         ", "          ", "          ", "          "}, 0, 1},
    {"full reset", "abc\x1b[?7l\x1b" "c", {"          ", "          ", "          ", "          "}, 0, 0},
    {"newline mode", "\x1b[20ha\nb", {"a         ", "b         ", "          ", "          "}, 1, 1},
};

// Empty on purpose: gtest builds a new fixture for each case and the test makes its own model, so
// no case can depend on what another one left behind or on their order.
class ScreenCases : public ::testing::TestWithParam<ScreenCase> {};

// All checks are EXPECTs, so one failing case shows its rows, cursor, wrap flag and invariants
// together. Rows that are right with a wrong cursor point to a different error than the reverse.
TEST_P(ScreenCases, RowsAndCursor) {
  const ScreenCase& c = GetParam();
  // The size is fixed by the table: the row literals, the clamping cases and the wraps at column 9
  // all count on 4 rows of 10 columns.
  ScreenModel m(4, 10);
  m.Feed(c.input);
  // Compares the whole screen, blanks included, so a character left behind or drawn in a row the
  // case is not about fails as well.
  EXPECT_EQ(Screen(m), c.rows);
  Cursor cur = m.GetCursor();
  EXPECT_EQ(cur.row, c.row);
  EXPECT_EQ(cur.col, c.col);
  // The column alone cannot tell two states apart. Ten digits end at 0, 9 with a wrap pending,
  // while with autowrap off the cursor ends at 0, 9 without one, and the next character would go
  // to different places.
  EXPECT_EQ(cur.pendingWrap, c.pending);
  std::string why;
  // A screen can read correctly as text while the model behind it is inconsistent, so the
  // invariants are asked for separately.
  EXPECT_TRUE(m.CheckInvariants(&why)) << why;
  // Fails when a sequence in the input was not seen to end, for example a string whose ST was
  // missed, even if the rows happen to match.
  EXPECT_TRUE(m.InGround());
}

// A new entry in kCases becomes a test without further code. The names that CaseName gives have to
// be unique within the suite, as gtest refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Table, ScreenCases, ::testing::ValuesIn(kCases), testing::CaseName());

// Output from a terminal program arrives in pieces cut anywhere, so the parser has to keep its
// state between calls. Feeding single bytes tries every possible cut of this input at once, and
// the screen must match the one fed in a single call.
TEST(Screen, SplitFeedsGiveTheSameScreen) {
  // Picked so that the cuts fall inside different things: CSI sequences with parameters,
  // three-byte characters, an OSC string up to its BEL, a charset choice, and between the "e" and
  // the combining mark that joins it.
  std::string input =
      "\x1b[1;31mred\x1b[0m \xe4\xb8\xad\xe6\x96\x87 e\xcc\x81\x1b]0;t\x07\x1b[2;3Hx\x1b(0q";
  ScreenModel whole(4, 10);
  whole.Feed(input);
  ScreenModel bytes(4, 10);
  for (char ch : input) {
    // A single char has no NUL after it, so the length has to be passed.
    bytes.Feed(&ch, 1);
  }
  EXPECT_EQ(Screen(bytes), Screen(whole));
  EXPECT_EQ(bytes.GetCursor(), whole.GetCursor());
  // The input sets bold red and resets it, so a parameter lost at a cut would show here as a pen
  // that differs.
  EXPECT_EQ(bytes.GetPen(), whole.GetPen());
}

// InGround is what lets a caller find a place to cut a stream, so it must be false inside an
// escape sequence and inside a UTF-8 character, and true again with the byte that completes
// either.
TEST(Screen, GroundStateBetweenSequencesOnly) {
  ScreenModel m(4, 10);
  // The pieces go into one model in this order and build on each other: ESC, "[", "1" and "m" are
  // one SGR, the next three bytes are one character, and the OSC stays open until BEL. Reordering
  // or dropping a step changes what the later ones mean.
  const std::pair<const char*, bool> steps[] = {
      {"a", true},  {"\x1b", false}, {"[", false}, {"1", false}, {"m", true},
      {"\xe4", false}, {"\xb8", false}, {"\xad", true}, {"\x1b]0;x", false}, {"\x07", true},
  };
  for (const auto& [bytes, ground] : steps) {
    m.Feed(bytes);
    EXPECT_EQ(m.InGround(), ground) << "after " << bytes;
  }
}

// A row's generation tells a reader whether to draw the row again, without comparing cells. The
// test asks for both directions: a row that changed gets a new value, and rows that were not
// touched keep theirs.
TEST(Screen, RowGenerationShowsChangedRows) {
  ScreenModel m(4, 10);
  uint64_t before[4];
  for (int r = 0; r < 4; ++r) before[r] = m.RowGeneration(r);
  // The cursor leaves row 0 for row 2 and prints there. Only row 2 may count as changed, so moving
  // the cursor away from a row must not touch its generation.
  m.Feed("\x1b[3;1Hx");
  // Comparing the two conditions checks all four rows in one line: the values must differ for row
  // 2 and be equal for the other three.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(m.RowGeneration(r) != before[r], r == 2) << r;
  uint64_t mid = m.RowGeneration(0);
  // The line feed on the bottom row scrolls by one. Rows 0 and 3 are blank before and after, yet
  // they must get new values too, since the generation follows the move and not the text.
  m.Feed("\x1b[4;1H\n");  // scrolling moves every row
  // Asks for greater, not just different: generations go up, so a value remembered from earlier
  // can be compared by order.
  for (int r = 0; r < 4; ++r) EXPECT_GT(m.RowGeneration(r), mid) << r;
}

}  // namespace
}  // namespace termmodel
