// Whole screens: the highlight and the bar's columns 1 to 20 after each scan
// while the user moves down and up, on 25 and 50 rows.
#include <string>
#include <vector>

#include "ScreenFixture.h"

namespace scantest {
namespace {

struct Step {
  std::int16_t direction;  // 0: the first scan of an activation
  std::uint8_t row;
  bool edge;
  std::string_view attrs;  // the highlighted row from column 1; the rest plain
  std::string_view bar;
  std::string_view colours;
};

class ScreenMoves : public ScreenTest {
 protected:
  // Runs the steps in order and checks the whole screen after each.
  void Run(const std::vector<Step>& steps) {
    std::string original = Snapshot();
    std::string barRest = Chars(BarRow, 21, 60) + Attrs(BarRow, 21, 60);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      bool none = true, edge = !s.edge;
      if (s.direction == 0) {
        ScanRow = 0;
        ScanForNumber(false, ScanRow, +1, none, edge);
      } else {
        ScanForNumber(true, ScanRow, s.direction, none, edge);
      }
      EXPECT_FALSE(none);
      EXPECT_EQ(ScanRow, s.row);
      EXPECT_EQ(edge, s.edge);
      std::string attrs(s.attrs);
      attrs.resize(80, '.');
      EXPECT_EQ(AttrMap(s.row, 1, 80), attrs);
      EXPECT_EQ(BarText(), s.bar);
      EXPECT_EQ(BarColours(), s.colours);
      EXPECT_EQ(Chars(BarRow, 21, 60) + Attrs(BarRow, 21, 60), barRest);

      // Apart from the highlight and the bar's classification the screen is
      // as it was: the previous highlight is gone.
      EXPECT_EQ(Cleaned(Snapshot(), s.row), Cleaned(original, s.row));
    }
    // Closing the bar puts RowSave back: the row as it was.
    RestoreRect(ScanRow, 1, 1, 80, RowSave);
    EXPECT_EQ(AttrMap(ScanRow, 1, 80), std::string(80, '.'));
  }

 private:
  // A snapshot with the given row's attributes and the bar's columns 1 to 20
  // blanked out.
  static std::string Cleaned(std::string snapshot, std::uint8_t row) {
    const std::size_t width = Columns();
    auto rowAt = [&](std::uint8_t r) { return (r - 1) * 2 * width; };
    snapshot.replace(rowAt(row) + width, width, width, '\0');
    snapshot.replace(rowAt(BarRow), 20, 20, '\0');
    snapshot.replace(rowAt(BarRow) + width, 20, 20, '\0');
    return snapshot;
  }
};

const std::string_view NewYork = "NEWYORK     NotLocal", NewYorkColours = "OOOOOOOBBBBBAAAAAAAA";
const std::string_view Detroit = "DETROIT     Local   ", DetroitColours = "OOOOOOOBBBBBOOOOOBBB";
const std::string_view Bronx = "BRONX       NotLocal", BronxColours = "OOOOOBBBBBBBAAAAAAAA";
const std::string_view NoNwk = "NoNwk       NotLocal", NoNwkColours = "AAAAABBBBBBBAAAAAAAA";

TEST_F(ScreenMoves, DownToTheBottomAndUpToTheTopOn25Rows) {
  PutRow(1, "BBS list, page 1 of 3");
  PutRow(3, "Call 212.555.1234 for info");
  PutRow(7, "  The Pit   555 1234   ");
  PutRow(12, "Tel 212-556-1234 or 555-9876");
  PutRow(20, "1-800-555-1234 toll free");
  PutRow(24, "Speeds 300/1200/2400 ok");
  PutRow(25, "                             Bar 313-555-1234 never");
  const Step row3 = {+1, 3, false, ".....HHHHHHHHHHHH", NewYork, NewYorkColours};
  const Step row7 = {+1, 7, false, "............HHHHHHHH", Detroit, DetroitColours};
  const Step row12 = {+1, 12, false, "....HHHHHHHHHHHH", Bronx, BronxColours};
  const Step row20 = {+1, 20, false, "..HHHHHHHHHHHH", NoNwk, NoNwkColours};
  auto up = [](Step s) { s.direction = -1; return s; };
  auto first = [](Step s) { s.direction = 0; return s; };
  auto atEdge = [](Step s) { s.edge = true; return s; };
  Run({first(row3), row7, row12, row20, atEdge(row20), up(row12), up(row7), up(row3), up(row3)});
}

TEST_F(ScreenMoves, FiftyRowsReachRow49AndNeverTheBar) {
  Boot(pc::VgaColour50Adapter);
  ASSERT_EQ(BarRow, 50);
  PutRow(2, "Tel 212-556-1234");
  PutRow(30, "Nothing 12345 here");
  PutRow(49, "Last: (212) 555-1234");
  PutRow(50, "                             Bar 313-555-1234 never");
  const Step row2 = {0, 2, false, "....HHHHHHHHHHHH", Bronx, BronxColours};
  const Step row49 = {+1, 49, false, ".......HHHHHHHHHHHHH", NewYork, NewYorkColours};
  Step row49Edge = row49;
  row49Edge.edge = true;
  Step up2 = row2;
  up2.direction = -1;
  Run({row2, row49, row49Edge, up2, up2});
}

class ScanNoNumbers : public ScreenTest {
 protected:
  void ExpectNoneFound(const char* lastRow) {
    std::string before = Snapshot();
    ScanRow = 0;
    bool none = false, edge = false;
    ScanForNumber(false, ScanRow, +1, none, edge);
    EXPECT_TRUE(none);
    EXPECT_TRUE(edge);
    EXPECT_EQ(ScanRow, BarRow - 1);
    EXPECT_EQ(Snapshot(), before);  // nothing highlighted, nothing classified
    EXPECT_EQ(CityIndex, 0);
    EXPECT_EQ(CurrentNumber.View(), std::string(16, ' '));
    EXPECT_EQ(RowText.View(), Padded(lastRow));
    std::string mask;
    for (char ch : Padded(lastRow)) mask += ch >= '0' && ch <= '9' ? '1' : '0';
    EXPECT_EQ(Description.View(), mask);
    for (int i = 0; i < 80; ++i) {
      EXPECT_EQ(RowSave[2 * i], static_cast<std::uint8_t>(Padded(lastRow)[i]));
      EXPECT_EQ(RowSave[2 * i + 1], PlainAttr);
    }
  }
};

TEST_F(ScanNoNumbers, On25RowsAndANumberOnTheBarRowIsNeverFound) {
  PutRow(1, "Speeds 200/2400 ok");
  PutRow(2, "400/9600 only");
  PutRow(3, "1200/2400/9600");
  PutRow(10, "2125551234 and 21255512345");
  PutRow(24, "Page 12 of 40, 1-2-3");
  PutRow(25, "Call 212-555-1234 now");
  ExpectNoneFound("Page 12 of 40, 1-2-3");
}

TEST_F(ScanNoNumbers, On50Rows) {
  Boot(pc::VgaColour50Adapter);
  PutRow(49, "End 42");
  PutRow(50, "555-1234");
  ExpectNoneFound("End 42");
}

TEST_F(ScreenTest, FortyColumnRowsSpanTwoScreenRows) {
  Boot(pc::CgaAdapter);
  pc::VideoSetMode(1);
  ASSERT_EQ(Columns(), 40);
  BarRow = 25;
  PutRow(4, "212-555-1234 Bronx");
  bool none, edge;
  ScanForNumber(false, ScanRow, +1, none, edge);
  // Row 3's 80 cells are screen rows 3 and 4.
  EXPECT_EQ(ScanRow, 3);
  EXPECT_EQ(MatchPos, 41);
  EXPECT_EQ(Description.View(), "Bronx");
  EXPECT_EQ(AttrMap(4, 1, 14), "HHHHHHHHHHHH..");
  EXPECT_EQ(BarText(), NewYork);
}

}  // namespace
}  // namespace scantest

namespace scantest {
namespace {

// A bar on row 1 leaves no screen row above it: the first scan ends as a
// screen without numbers and never reads a row 0.
TEST_F(ScanNoNumbers, NoRowAboveTheBar) {
  PutRow(1, "212-555-1234");
  BarRow = 1;
  // left over from an earlier activation: the first scan sets them afresh
  PatternNo = 3;
  RowText = "313-555-1234";
  Description = "Old";
  std::string before = Snapshot();
  ScanRow = 0;
  bool none = false, edge = false;
  ScanForNumber(false, ScanRow, +1, none, edge);
  EXPECT_TRUE(none);
  EXPECT_TRUE(edge);
  EXPECT_EQ(ScanRow, 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(CurrentNumber.View(), std::string(16, ' '));
  EXPECT_EQ(PatternNo, 12);
  EXPECT_EQ(RowText.View(), std::string(80, ' '));
  EXPECT_EQ(Description.View(), std::string(80, ' '));
}

}  // namespace
}  // namespace scantest
