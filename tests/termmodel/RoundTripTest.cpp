// The serialised model, fed into a fresh model of the same size, gives the same
// state: cells, cursor with pending wrap, pen, charsets, modes, region, saved
// cursor and tab stops.
#include <gtest/gtest.h>

#include "ModelTestUtil.h"

namespace termmodel {
namespace {

void ExpectSameState(const ScreenModel& a, const ScreenModel& b) {
  ASSERT_EQ(a.Rows(), b.Rows());
  ASSERT_EQ(a.Cols(), b.Cols());
  for (int r = 0; r < a.Rows(); ++r)
    for (int c = 0; c < a.Cols(); ++c)
      ASSERT_TRUE(a.At(r, c) == b.At(r, c)) << "cell " << r << "," << c << " '"
                                            << testing::RowText(a, r) << "' / '"
                                            << testing::RowText(b, r) << "'";
  EXPECT_EQ(a.GetCursor(), b.GetCursor());
  EXPECT_EQ(a.GetPen(), b.GetPen());
  EXPECT_EQ(a.GetCharsets(), b.GetCharsets());
  EXPECT_EQ(a.GetModes(), b.GetModes());
  EXPECT_EQ(a.GetScrollRegion(), b.GetScrollRegion());
  EXPECT_EQ(a.GetSavedCursor(), b.GetSavedCursor());
  for (int c = 0; c < a.Cols(); ++c) EXPECT_EQ(a.IsTabStop(c), b.IsTabStop(c)) << c;
}

struct RoundTripCase {
  const char* name;
  const char* input;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }  // failures name the case

const RoundTripCase kCases[] = {
    {"colours and attributes",
     "\x1b[1;3;4:3;9;53;38;5;208;48;2;1;2;3;58:2::9:8:7mstyled\x1b[0m \x1b[2;7;8;91;104mx\x1b[0m"},
    {"erased with a background", "ab\x1b[44m\x1b[K\x1b[2;1H\x1b[41m\x1b[2X\x1b[0m"},
    {"wide and combining", "\xe4\xb8\xad\xe6\x96\x87 e\xcc\x81\xcc\x82 \xf0\x9f\x98\x80"},
    {"pending wrap", "\x1b[3;1H0123456789"},
    {"pending wrap after a wide character", "\x1b[2;9H\xe4\xb8\xad"},
    {"pending wrap with insert mode", "\x1b[4;1H0123456789\x1b[4h"},
    {"modes", "\x1b[?1h\x1b=\x1b[?25l\x1b[?5h\x1b[20h\x1b[?2004h\x1b[?1002h\x1b[?1006h\x1b[>4;2m"
              "\x1b[>5u\x1b[4 q\x1b[?12h\x1b[?1004h"},
    {"autowrap off", "\x1b[?7labc"},
    {"charsets and pen", "\x1b)0\x0e\x1b(A\x1b[1;32mq"},
    {"scroll region and origin", "\x1b[2;3r\x1b[?6h\x1b[2;4Hx"},
    {"tab stops", "\x1b[3g\x1b[1;3H\x1bH\x1b[1;7H\x1bH\x1b[H"},
    {"saved cursor", "\x1b[3;4H\x1b[1;31m\x1b(0\x1b" "7\x1b[0m\x1b(B\x1b[H"},
    {"saved cursor at a pending wrap", "\x1b[2;1H0123456789\x1b" "7\x1b[H"},
    {"alternate screen", "main\x1b[2;2H\x1b[?1049h\x1b[1;32malt\x1b[3;3H\x1b" "7"},
    {"alternate screen left with content", "main\x1b[?47halt\x1b[?47l"},
    {"kitty flags of both screens, the alternate shown", "\x1b[=3u\x1b[?1049h\x1b[=5u"},
    {"kitty flags of both screens, the main shown", "\x1b[=3u\x1b[?47h\x1b[=6u\x1b[?47l"},
    // found by the fuzzer: the alternate screen was drawn in the saved cursor's charset
    {"alternate screen after a DEC graphics save", "\x1b(0\x1b" "7\x1b(B\x1b[?1049h|"},
    // origin mode with the cursor outside the region: only DECRC gets it there
    {"origin on, cursor below the region, moved after DECRC",
     "\x1b[?6h\x1b[4;5H\x1b" "7\x1b[1;2r\x1b" "8\x1b[3D\x1b[1m\x1b(0"},
    {"origin on, cursor below the region at a pending wrap",
     "\x1b[?6h\x1b[4;1H\x1b" "7\x1b[1;2r\x1b" "8\x1b(0qqqqqqqqqq"},
    {"saved with origin on outside the region, origin now off",
     "\x1b[?6h\x1b[1;3H\x1b" "7\x1b[?6l\x1b[2;3r\x1b[4;1H"},
    {"origin on outside the region, the shown screen's save without origin",
     "\x1b[?6h\x1b" "7\x1b[?47h\x1b[?6l\x1b[3;5H\x1b" "7\x1b[?47l\x1b[2;3r\x1b" "8\x1b[?47h"},
    {"alternate screen with a region, main saved with origin outside it",
     "\x1b[?6h\x1b[3;1H\x1b[?1049h\x1b[1;2rx\x1b[?6l\x1b[4;2H"},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, FreshModelGetsTheSameState) {
  ScreenModel m(4, 10);
  m.Feed(GetParam().input);
  ScreenModel copy(4, 10);
  copy.Feed(m.SerializeScreen());
  ExpectSameState(m, copy);
  // and the stream leaves nothing half-parsed
  EXPECT_TRUE(copy.InGround());
  // the other screen's saved cursor, seen through a restore there
  const char* other = m.GetModes().altScreen ? "\x1b[?47l\x1b" "8" : "\x1b[?47h\x1b" "8";
  m.Feed(other);
  copy.Feed(other);
  ExpectSameState(m, copy);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTrip, ::testing::ValuesIn(kCases), testing::CaseName());

// The host draws over the terminal, then puts the cells back: redrawing a region
// over a scribbled copy must give the original state again.
TEST(RoundTrip, RegionRedrawRestoresCellsAndState) {
  const char* input =
      "\x1b[1;31mred\x1b[0m \xe4\xb8\xad\xe6\x96\x87\x1b[2;1H0123456789\x1b[3;1H\x1b[44m\x1b[K"
      "\x1b[4;9H\xe4\xb8\xad\x1b[4h\x1b[2;4r\x1b(0\x1b[1;33m\x1b[?1h";
  ScreenModel m(4, 10);
  m.Feed(input);
  ScreenModel host(4, 10);
  host.Feed(input);
  // the pop-up scribbles over rows 1 and 3 with its own pen and modes
  host.Feed("\x1b[0m\x1b[4l\x1b(B\x1b[r\x1b[2;1H\x1b[7m@@@@@@@@@@\x1b[4;1HBAR BAR BA\x1b[?25l");
  ScreenModel second(4, 10);
  second.Feed(input);
  second.Feed("\x1b[2;1H\x1b[7m@@@@@@@@@@\x1b[4;1HBAR BAR BA");
  host.Feed(m.SerializeRegion(1, 0, 1, 10));
  host.Feed(m.SerializeRegion(3, 0, 1, 9));  // cuts the wide character at 8..9
  ExpectSameState(m, host);
  // the same as cells of both rows, then the state once
  second.Feed(m.SerializeCells(1, 0, 1, 10) + m.SerializeCells(3, 0, 1, 9) + m.SerializeState());
  ExpectSameState(m, second);
}

TEST(RoundTrip, StateAloneRestoresCursorPenAndModes) {
  ScreenModel m(4, 10);
  m.Feed("\x1b[2;3r\x1b[?6h\x1b[2;5H\x1b[4h\x1b[1;4;35m\x1b)0\x0e\x1b[?7l");
  ScreenModel host(4, 10);
  host.Feed("\x1b[2;3r\x1b[?6h\x1b[2;5H\x1b[4h\x1b[1;4;35m\x1b)0\x0e\x1b[?7l");
  host.Feed("\x1b[0m\x1b[4l\x1b[?6l\x1b[r\x1b[4;1Hxx");
  host.Feed(m.SerializeState());
  EXPECT_EQ(host.GetCursor(), m.GetCursor());
  EXPECT_EQ(host.GetPen(), m.GetPen());
  EXPECT_EQ(host.GetCharsets(), m.GetCharsets());
  EXPECT_EQ(host.GetModes(), m.GetModes());
  EXPECT_EQ(host.GetScrollRegion(), m.GetScrollRegion());
}

}  // namespace
}  // namespace termmodel
