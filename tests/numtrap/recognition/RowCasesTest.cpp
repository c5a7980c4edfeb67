// One screen row per case: what the first scan finds in it.
#include <string>

#include "ScreenFixture.h"
#include "numtrap/recognition/Patterns.h"

namespace scantest {
namespace {

using namespace std::string_view_literals;

struct RowCase {
  std::string_view row;
  std::uint8_t pattern;  // 0: the row holds no number
  std::uint8_t column;
  std::string_view number;
  std::string_view description;
};

const std::string LongTail(58, 'x');
const std::string Tail57(57, 'y');
const std::string LongRow = "212-555-1234 " + LongTail;
const std::string Row57 = "   " + Tail57 + " 212-555-1234   ";
const std::string RowEndingAt80 = std::string(68, ' ') + "212-555-1234";

const RowCase RowCases[] = {
    {"Call 212.555.1234 for info", 1, 6, "212-555-1234", "Call  for info"},
    {"(212) 555-1234  My BBS", 2, 2, "212-555-1234", "(  My BBS"},
    {"212 / 555 - 1234 The Board", 9, 1, "212-555-1234", "The Board"},
    {"1-800-555-1234 toll free", 1, 3, "800-555-1234", "1- toll free"},
    {"  The Pit   555 1234   ", 10, 13, "555-1234", "The Pit"},
    {"Tel 212-555-1234 or 555-9876", 1, 5, "212-555-1234", "Tel  or 555-9876"},
    {"Speeds 200/2400 ok", 0, 0, "", ""},
    {"400/9600 only", 0, 0, "", ""},
    {"1200/2400/9600", 0, 0, "", ""},
    // "300" is only tested at the start of each pattern's first match
    {"300/1200/2400 555-1234", 1, 11, "400-555-1234", "300/1200/2"},
    {"300 555-1234", 10, 5, "555-1234", "300"},
    // the rejected full number is not retried further right
    {"300-555-1234 and 212-555-9876", 10, 5, "555-1234", "300- and 212-555-9876"},
    // a rejected seven-digit match is not retried further right either; the
    // next pattern is tried instead
    {"Dial 300-1234 or 555-9876", 0, 0, "", ""},
    {"Speeds 200/2400 or 555-1234", 0, 0, "", ""},
    {"400/9600 then 555  1234", 11, 15, "555-1234", "400/9600 then"},
    // a full number anywhere wins over a seven-digit one to its left, and the
    // pattern order over the position
    {"555-1234 then 212-555-9876", 1, 15, "212-555-9876", "555-1234 then"},
    {"(212) 555-1234 or 313.555.1234", 1, 19, "313-555-1234", "(212) 555-1234 or"},
    {"2125551234", 0, 0, "", ""},
    {"21255512345", 0, 0, "", ""},
    // nothing is required around a match
    {"9212-555-12345", 1, 2, "212-555-1234", "95"},
    {"212)555-1234", 1, 1, "212-555-1234", ""},
    {"212-555  1234 Fido", 4, 1, "212-555-1234", "Fido"},
    {"x 212.-555 /.1234", 8, 3, "212-555-1234", "x"},
    {"BBS 555  1234", 11, 5, "555-1234", "BBS"},
    {"Ring 555 - 1234 now", 12, 6, "555-1234", "Ring  now"},
    {"555-12345678", 10, 1, "555-1234", "5678"},
    // only the space is a blank
    {"\0\xff 212-555-1234 \xff"sv, 1, 4, "212-555-1234", "\0\xff  \xff"sv},
    {"\t212-555-1234\t", 1, 2, "212-555-1234", "\t\t"},
    {LongRow, 1, 1, "212-555-1234", std::string_view(LongTail).substr(0, 57)},
    {Row57, 1, 62, "212-555-1234", Tail57},
    {RowEndingAt80, 1, 69, "212-555-1234", ""},
    {"", 0, 0, "", ""},
};

class RowScan : public ScreenTest {};

TEST_F(RowScan, FirstScanOfOneRow) {
  for (const RowCase& c : RowCases) {
    SCOPED_TRACE(std::string(c.row));
    FillRect(1, 1, 24, 80, PlainAttr, ' ');
    PutRow(5, c.row);
    ScanRow = 0;
    bool none = false, edge = false;
    ScanForNumber(false, ScanRow, +1, none, edge);

    if (c.pattern == 0) {
      EXPECT_TRUE(none);
      EXPECT_TRUE(edge);
      EXPECT_EQ(ScanRow, 24);
      EXPECT_EQ(AttrMap(5, 1, 80), std::string(80, '.'));
      continue;
    }
    EXPECT_FALSE(none);
    EXPECT_FALSE(edge);
    EXPECT_EQ(ScanRow, 5);
    EXPECT_EQ(PatternNo, c.pattern);
    EXPECT_EQ(MatchPos, c.column);
    EXPECT_EQ(CurrentNumber.View(), c.number);
    EXPECT_EQ(Description.View(), c.description);
    EXPECT_EQ(RowText.View(), Padded(c.row));

    // The matched cells, separators included, are highlighted; the
    // characters stay, and RowSave holds the row as it was.
    std::uint8_t length = PatternLengths[c.pattern - 1];
    std::string expected(80, '.');
    expected.replace(c.column - 1, length, length, 'H');
    EXPECT_EQ(AttrMap(5, 1, 80), expected);
    EXPECT_EQ(Chars(5, 1, 80), Padded(c.row));
    for (int i = 0; i < 80; ++i) {
      EXPECT_EQ(RowSave[2 * i], static_cast<std::uint8_t>(Padded(c.row)[i]));
      EXPECT_EQ(RowSave[2 * i + 1], PlainAttr);
    }
  }
}

TEST_F(RowScan, SevenDigitNumberIsClassifiedUnderTheDefaultAreaCode) {
  PutRow(3, "  The Pit   555 1234   ");
  bool none, edge;
  ScanForNumber(false, ScanRow, +1, none, edge);
  EXPECT_EQ(CurrentNumber.View(), "555-1234");
  EXPECT_TRUE(IsNwk);
  EXPECT_EQ(CityIndex, 1);
  EXPECT_TRUE(IsLocal);
  EXPECT_EQ(BarText(), "DETROIT     Local   ");

  DefaultAreaCode = "212";
  RestoreRect(ScanRow, 1, 1, 80, RowSave);
  ScanRow = 0;
  ScanForNumber(false, ScanRow, +1, none, edge);
  EXPECT_EQ(CurrentNumber.View(), "555-1234");
  EXPECT_EQ(CityIndex, 3);
  EXPECT_FALSE(IsLocal);
  EXPECT_EQ(BarText(), "NEWYORK     NotLocal");
}

}  // namespace
}  // namespace scantest
