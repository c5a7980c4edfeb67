// SGR into the pen, and the modes the host reads, one row per case.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelTestUtil.h"
#include "tests/support/CaseName.h"

namespace termmodel {
namespace {

// Feeds escape sequences to small models and compares the resulting state with what each sequence
// should leave. SGR rows compare the whole pen, built here from defaults plus the named parts, so
// a stray attribute or colour fails too. Mode rows carry a predicate instead, because they look at
// different getters: modes, cursor, charsets, scroll region, title and key stacks. Each row or
// case gets a new 4 by 10 model, so no state passes from one to the next.
Pen MakePen(Color fg, Color bg = {}, uint16_t attrs = 0, Color ul = {}) {
  Pen p;
  p.fg = fg;
  p.bg = bg;
  p.attrs = attrs;
  p.ul = ul;
  return p;
}

// Has no name field, so its tests are known by row number and a failure prints the input instead.
struct SgrCase {
  const char* input;
  Pen pen;
};

// Semicolon and colon forms must give equal pens: 38:2::1:2:3 leaves the colour space field empty,
// 38:2:1:2:3 omits it, and both mean RGB 1, 2, 3. Rows with two sequences check that the second
// undoes or survives the first; 22, for instance, has to clear both bold and dim.
const SgrCase kSgr[] = {
    {"\x1b[31;42m", MakePen(Color::Index16(1), Color::Index16(2))},
    {"\x1b[91;103m", MakePen(Color::Index16(9), Color::Index16(11))},
    {"\x1b[38;5;1m", MakePen(Color::Index256(1))},  // same colour, another form: kept
    {"\x1b[38:5:1m", MakePen(Color::Index256(1))},
    {"\x1b[38;2;1;2;3m", MakePen(Color::Rgb(1, 2, 3))},
    {"\x1b[38:2::1:2:3m", MakePen(Color::Rgb(1, 2, 3))},
    {"\x1b[38:2:1:2:3m", MakePen(Color::Rgb(1, 2, 3))},
    {"\x1b[48:2:0:9:8:7;1m", MakePen({}, Color::Rgb(9, 8, 7), kBold)},
    {"\x1b[58:5:9;4m", MakePen({}, {}, WithUnderline(0, Underline::Single), Color::Index256(9))},
    {"\x1b[1;2;3;5;7;8;9;53m", MakePen({}, {}, kBold | kDim | kItalic | kBlink | kReverse | kInvisible | kStrike | kOverline)},
    {"\x1b[1;2;3;5;7;8;9;53m\x1b[22;23;25;27;28;29;55m", MakePen({})},
    {"\x1b[4:3m", MakePen({}, {}, WithUnderline(0, Underline::Curly))},
    {"\x1b[4:3m\x1b[4:0m", MakePen({})},
    {"\x1b[21m", MakePen({}, {}, WithUnderline(0, Underline::Double))},
    {"\x1b[4;24m", MakePen({})},
    {"\x1b[31;41m\x1b[39;49m", MakePen({})},
    {"\x1b[1;31m\x1b[m", MakePen({})},
    {"\x1b[38;5;300m\x1b[32m", MakePen(Color::Index16(2))},  // bad index ignored
    {"\x1b[38;2;1m", MakePen({})},                           // cut short: ignored
    {"\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;38m", MakePen({})},
    {"\x1b[32m\x1b[>4;2m\x1b[?4m\x1b[>4;m", MakePen(Color::Index16(2))},  // not SGR
};

// one test per row: Sgr/PenFromSgr.Row/N
class PenFromSgr : public ::testing::TestWithParam<SgrCase> {};

TEST_P(PenFromSgr, Row) {
  const SgrCase& c = GetParam();
  ScreenModel m(4, 10);
  m.Feed(c.input);
  // PrintToString shows the ESC bytes as escapes, so a failure message does not act on the
  // developer's terminal.
  EXPECT_EQ(m.GetPen(), c.pen) << ::testing::PrintToString(std::string(c.input));
}

INSTANTIATE_TEST_SUITE_P(Sgr, PenFromSgr, ::testing::ValuesIn(kSgr));

TEST(Pen, EraseTakesOnlyTheBackground) {
  ScreenModel m(4, 10);
  m.Feed("\x1b[1;4;7;31;44mab\x1b[2J\x1b[1;1H\x1b[5@");
  // Row 3 is the bottom one and no text was written there, so its ten cells show what the 2J erase
  // left: background 4 from SGR 44, without the red, bold, underline or reverse that were also in
  // force.
  for (const Cell* row = m.Row(3); row != m.Row(3) + 10; ++row) {
    EXPECT_EQ(row->pen.bg, Color::Index16(4));
    EXPECT_EQ(row->pen.fg, Color{});
    EXPECT_EQ(row->pen.attrs, 0);
  }
}

// The predicate gets the model after the input was fed. The description is both the failure
// message and the source of the test name, so it must stay unique once CaseName has dropped its
// spaces and punctuation.
struct ModeCase {
  const char* input;
  std::function<bool(const ScreenModel&)> holds;
  const char* what;
};

// The kitty row "set, or, clear" runs 5, then 5 | 2 = 7, then 7 without bit 1 = 6. In the title
// stack row, 22;0 pushes a title and an icon name, 22;2 another title, 22;1 another icon name, and
// 23;1 pops one icon name, leaving 2 and 1. Literals such as "\x1b" "7" are split because a hex
// escape would otherwise swallow the digit that follows.
const ModeCase kModes[] = {
    {"\x1b[?1h", [](const ScreenModel& m) { return m.GetModes().appCursorKeys; }, "DECCKM"},
    {"\x1b[?1h\x1b[?1l", [](const ScreenModel& m) { return !m.GetModes().appCursorKeys; }, "DECCKM off"},
    {"\x1b=", [](const ScreenModel& m) { return m.GetModes().appKeypad; }, "DECKPAM"},
    {"\x1b=\x1b>", [](const ScreenModel& m) { return !m.GetModes().appKeypad; }, "DECKPNM"},
    {"\x1b[?66h", [](const ScreenModel& m) { return m.GetModes().appKeypad; }, "DECNKM"},
    {"\x1b[4h", [](const ScreenModel& m) { return m.GetModes().insert; }, "IRM"},
    {"\x1b[?7l", [](const ScreenModel& m) { return !m.GetModes().autowrap; }, "DECAWM off"},
    {"\x1b[?6h", [](const ScreenModel& m) { return m.GetModes().origin; }, "DECOM"},
    {"\x1b[?1049h", [](const ScreenModel& m) { return m.GetModes().altScreen; }, "1049"},
    {"\x1b[?1047h\x1b[?1047l", [](const ScreenModel& m) { return !m.GetModes().altScreen; }, "1047 off"},
    {"\x1b[?25l", [](const ScreenModel& m) { return !m.GetCursor().visible; }, "DECTCEM"},
    {"\x1b[>4;2m", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 2; }, "modifyOtherKeys 2"},
    {"\x1b[>4;1m", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 1; }, "modifyOtherKeys 1"},
    {"\x1b[>4;2m\x1b[>4;m", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 0; }, "modifyOtherKeys reset by empty value"},
    {"\x1b[>4;2m\x1b[>4m", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 0; }, "modifyOtherKeys reset"},
    {"\x1b[>4;2m\x1b[>4n", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 0; }, "modifyOtherKeys disabled"},
    {"\x1b[>4;2m\x1b[?4m", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 2; }, "query changes nothing"},
    {"\x1b[>1;2m", [](const ScreenModel& m) { return m.GetModes().modifyOtherKeys == 0; }, "other resources ignored"},
    {"\x1b[>1u", [](const ScreenModel& m) { return m.GetModes().kittyKeyFlags == 1; }, "kitty push"},
    {"\x1b[>1u\x1b[>3u\x1b[<u", [](const ScreenModel& m) { return m.GetModes().kittyKeyFlags == 1; }, "kitty pop"},
    {"\x1b[=5;1u\x1b[=2;2u\x1b[=1;3u", [](const ScreenModel& m) { return m.GetModes().kittyKeyFlags == 6; }, "kitty set, or, clear"},
    // each screen has its own kitty stack
    {"\x1b[>1u\x1b[?1049h", [](const ScreenModel& m) { return m.GetModes().kittyKeyFlags == 0 && m.KittyStackDepth() == 0; }, "kitty: the alternate screen starts without flags"},
    {"\x1b[=5u\x1b[>1u\x1b[?1049h\x1b[>3u\x1b[>2u", [](const ScreenModel& m) {
       // KittyKeys(false) is the main screen's stack and KittyKeys(true) the alternate's,
       // whichever screen is showing.
       termmodel::KittyKeyStack main = m.KittyKeys(false), alt = m.KittyKeys(true);
       // On the main screen =5u sets 5, and >1u pushes that 5 and makes 1 current. The alternate
       // starts at 0, pushes it for 3, then pushes 3 for 2: depth 2, flags 2, and the 0 at the
       // bottom.
       return m.GetModes().kittyKeyFlags == 2 && alt.depth == 2 && alt.flags == 2 && alt.bottom == 0 &&
              main.depth == 1 && main.flags == 1 && main.bottom == 5; }, "kitty: two stacks"},
    {"\x1b[>1u\x1b[?1049h\x1b[>3u\x1b[?1049l", [](const ScreenModel& m) {
       // The alternate stack still holds its 3 after the switch back; only which stack is current
       // has changed.
       return m.GetModes().kittyKeyFlags == 1 && m.KittyStackDepth() == 1 && m.KittyKeys(true).flags == 3; }, "kitty: the main screen's flags come back"},
    {"\x1b[>1u\x1b[?1049h\x1b[<5u", [](const ScreenModel& m) { return m.KittyKeys(false).flags == 1; }, "kitty: a pop on one screen leaves the other's"},
    // XTSAVE / XTRESTORE
    {"\x1b[?25s\x1b[?25l\x1b[?25r", [](const ScreenModel& m) { return m.GetCursor().visible; }, "XTRESTORE of a shown cursor"},
    {"\x1b[?25l\x1b[?25s\x1b[?25h\x1b[?25r", [](const ScreenModel& m) { return !m.GetCursor().visible; }, "XTRESTORE of a hidden cursor"},
    {"\x1b[?1001s\x1b[?1002h\x1b[?1006h\x1b[?1002l\x1b[?1006l\x1b[?1001r", [](const ScreenModel& m) { return m.GetModes().mouse == MouseMode::None; }, "mc's XTSAVE of the mouse"},
    {"\x1b[?1001s\x1b[?1002h\x1b[?1006s\x1b[?1006h\x1b[?1001r\x1b[?1006r", [](const ScreenModel& m) {
       // Tracking was saved under 1001 and turned on through 1002, yet restoring 1001 turns it
       // off. The encoding is saved and restored separately, through 1006.
       return m.GetModes().mouse == MouseMode::None && m.GetModes().mouseEncoding == MouseEncoding::Default; }, "XTRESTORE of the mouse as one setting, as xterm keeps it"},
    {"\x1b[?1000h\x1b[?1000;2004;1s\x1b[?1000l\x1b[?2004h\x1b[?1h\x1b[?1000;2004;1r", [](const ScreenModel& m) {
       // Tracking was on and the other two modes off at the save. All three are then flipped, so
       // the restore has to bring back a different value for different modes in one sequence.
       return m.GetModes().mouse == MouseMode::Normal && !m.GetModes().bracketedPaste && !m.GetModes().appCursorKeys; }, "XTSAVE of several modes"},
    {"\x1b[?1049s\x1b[?1049h\x1b[?1049r", [](const ScreenModel& m) { return !m.GetModes().altScreen; }, "XTRESTORE of the main screen"},
    {"\x1b[?25l\x1b[?25r", [](const ScreenModel& m) { return !m.GetCursor().visible; }, "XTRESTORE of a mode never saved"},
    // the title stack
    {"\x1b[22;0;0t\x1b[22;2t\x1b[22;1t\x1b[23;1t", [](const ScreenModel& m) { return m.TitlesPushed().titles == 2 && m.TitlesPushed().icons == 1; }, "title stack"},
    {"\x1b[22t\x1b[23;0t\x1b[23;0t\x1b[22;3t\x1b[8;5;5t", [](const ScreenModel& m) { return m.TitlesPushed().titles == 0 && m.TitlesPushed().icons == 0 && m.Rows() == 4; }, "title stack: no pop below empty, other window operations ignored"},
    {"\x1b[4h\x1b[?1h\x1b[?12$p", [](const ScreenModel& m) { return m.GetModes().insert && m.GetModes().appCursorKeys; }, "DECRQM is no soft reset"},
    {"\x1b[4h\x1b[?1h\x1b[?6h\x1b[1m\x1b[!p", [](const ScreenModel& m) { return !m.GetModes().insert && !m.GetModes().appCursorKeys && !m.GetModes().origin && m.GetPen() == Pen{}; }, "DECSTR"},
    {"\x1b[?1002h\x1b[?1006h", [](const ScreenModel& m) { return m.GetModes().mouse == MouseMode::Button && m.GetModes().mouseEncoding == MouseEncoding::Sgr; }, "mouse"},
    {"\x1b[?2004h", [](const ScreenModel& m) { return m.GetModes().bracketedPaste; }, "bracketed paste"},
    {"\x1b[5 q", [](const ScreenModel& m) { return m.GetModes().cursorStyle == 5; }, "DECSCUSR"},
    {"\x1b(0\x1b)A\x0e", [](const ScreenModel& m) { return m.GetCharsets() == Charsets{Charset::DecSpecial, Charset::Uk, 1}; }, "charsets"},
    {"\x1b(0\x1b" "7\x1b(B\x1b" "8", [](const ScreenModel& m) { return m.GetCharsets().g0 == Charset::DecSpecial; }, "DECRC brings the charsets back"},
    // tmux: neither DECRC nor leaving 1049 brings origin mode back
    {"\x1b[?1049h\x1b[?6h\x1b[?1049l", [](const ScreenModel& m) { return !m.GetModes().origin; }, "1049 off restores origin mode"},
    {"\x1b[2;3r", [](const ScreenModel& m) { return m.GetScrollRegion() == ScrollRegion{1, 2}; }, "DECSTBM"},
    {"\x1b[3;3r", [](const ScreenModel& m) { return m.GetScrollRegion() == ScrollRegion{0, 3}; }, "DECSTBM empty region ignored"},
};

// one test per row, named by it: Modes/ModeRow.Holds/KittyPop
class ModeRow : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeRow, Holds) {
  const ModeCase& c = GetParam();
  // Some rows depend on this height: the full scroll region is {0, 3}, counted from 0 with both
  // ends included, so 2;3r gives {1, 2}. The title stack row expects four rows to remain after a
  // resize request.
  ScreenModel m(4, 10);
  m.Feed(c.input);
  EXPECT_TRUE(c.holds(m)) << c.what;
}

// This is the global CaseName, which takes a plain string and joins capitalised words: "DECAWM
// off" becomes DECAWMOff. The functor of the same name in termmodel::testing reads a name field,
// which ModeCase lacks.
INSTANTIATE_TEST_SUITE_P(Modes, ModeRow, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return CaseName(i.param.what); });


// Output that undoes the host's key reporting, whole or split over feeds: counted
// once, when its sequence ends; look-alikes inside other sequences are not.
TEST(Modes, KeyReportingUndoneCounted) {
  // Each string in feeds is one Feed call, so a case fixes exactly where its sequence is cut.
  struct Case {
    std::vector<std::string> feeds;
    uint64_t undone;
  } cases[] = {
      {{"plain text"}, 0},
      {{"ab\x1b" "cde"}, 1},
      {{"ab\x1b[>4;1m"}, 1},
      {{"ab\x1b[>m"}, 1},
      {{"ab\x1b", "c"}, 1},
      {{"\x1b", "[", ">", "4", ";2", "m"}, 1},
      {{"\x1b[>4;1m\x1b" "c\x1b[>4;2m"}, 3},
      {{"\x1b[x>4m"}, 0},
      {{"\x1b[>3m"}, 0},
      {{"\x1b[?25l", "c"}, 0},
      {{"\x1b]0;\x1b[>4m"}, 1},  // ESC ends the OSC and starts the request
      {{"\x1b]0;\x1b[>4m\x07"}, 1},
      {{"\x1bPq\x1b" "c"}, 1},    // ESC c right after a DCS is a reset
  };
  // The count is of requests, not of changes in value: the case expecting 3 counts >4;1m, the
  // reset ESC c and >4;2m, so the reset does not clear the count either. In "\x1b[x>4m" the x
  // already ends the sequence and >4m is plain text.
  for (const Case& c : cases) {
    ScreenModel m(4, 10);
    // The same model takes the pieces in order, so six feeds that together spell one request must
    // add 1, not more.
    for (const std::string& f : c.feeds) m.Feed(f);
    EXPECT_EQ(m.KeyReportingUndone(), c.undone) << ::testing::PrintToString(c.feeds);
  }
}

}  // namespace
}  // namespace termmodel
