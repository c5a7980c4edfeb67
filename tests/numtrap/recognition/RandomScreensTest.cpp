// Random screens of any bytes through the scanner while the user moves up and
// down: what must hold after every scan, whatever the screen holds.
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "numtrap/recognition/Patterns.h"

namespace scantest {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class RandomScreens : public ScreenTest {
 protected:
  std::mt19937 rng{20261222};
  std::vector<std::uint8_t> original;  // every cell of the screen before the first scan
  int patternsSeen[PatternCount + 1] = {};
  int noneFound = 0;

  int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

  // Rows of every kind: blank, any bytes, and text with digit groups and the
  // separators and speed lists that numbers and near-numbers are made of.
  std::string RandomRow(bool withText) {
    static const char* const Pieces[] = {"300",  "200/2400", "400/9600", "(", ")", " ", "  ", "   ",
                                         "-",    ".",        "/",        " / ", " - ", "Tel ", "BBS"};
    static const int GroupLengths[] = {1, 2, 3, 3, 3, 4, 4, 5, 10};
    std::string row;
    switch (withText ? Pick(5) : Pick(2)) {
      case 0:
        return std::string(80, ' ');
      case 1:
        for (int i = 0; i < 80; ++i) row += static_cast<char>(Pick(256));
        return row;
      default:
        while (row.size() < 80) {
          switch (Pick(4)) {
            case 0:
            case 1:
              for (int n = GroupLengths[Pick(std::size(GroupLengths))]; n > 0; --n)
                row += static_cast<char>('0' + Pick(10));
              break;
            case 2:
              row += Pieces[Pick(std::size(Pieces))];
              break;
            default:
              row += static_cast<char>(Pick(256));
          }
        }
        row.resize(80);
        return row;
    }
  }

  // Random characters and attributes on every row, the bar's included; one
  // screen in four of blank rows and rows of any bytes only.
  void FillScreen() {
    std::uint8_t cells[160];
    const bool withText = Pick(4) != 0;
    for (int r = 1; r <= Rows(); ++r) {
      std::string text = RandomRow(withText);
      for (int i = 0; i < 80; ++i) {
        cells[2 * i] = static_cast<std::uint8_t>(text[i]);
        cells[2 * i + 1] = static_cast<std::uint8_t>(Pick(4) == 0 ? Pick(256) : PlainAttr);
      }
      RestoreRect(static_cast<std::uint8_t>(r), 1, 1, 80, cells);
    }
    original = Cells();
  }

  static std::vector<std::uint8_t> Cells() {
    std::vector<std::uint8_t> cells;
    for (int r = 1; r <= Rows(); ++r)
      for (int c = 1; c <= 80; ++c) {
        std::uint8_t ch, attr;
        ReadCell(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c), ch, attr);
        cells.push_back(ch);
        cells.push_back(attr);
      }
    return cells;
  }
  std::uint8_t Original(int row, int col, int byte) const {
    return original[((row - 1) * 80 + (col - 1)) * 2 + byte];
  }

  // The screen is as it was, but for the highlight of the cells [from, to)
  // of row and the classification in the bar's columns 1 to 20.
  void ExpectScreenApartFrom(int row, int from, int to) {
    std::vector<std::uint8_t> now = Cells();
    for (int r = 1; r <= Rows(); ++r)
      for (int c = 1; c <= 80; ++c) {
        if (r == BarRow && c <= 20) continue;
        const std::size_t at = ((r - 1) * 80 + (c - 1)) * 2;
        const bool lit = r == row && c >= from && c < to;
        ASSERT_EQ(now[at], Original(r, c, 0)) << "character at " << r << "," << c;
        ASSERT_EQ(now[at + 1], lit ? HighlightAttr : Original(r, c, 1)) << "attribute at " << r << "," << c;
      }
  }

  void ExpectRowCopies(int row) {
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(static_cast<std::uint8_t>(RowText[c - 1]), Original(row, c, 0));
      ASSERT_EQ(RowSave[2 * (c - 1)], Original(row, c, 0));
      ASSERT_EQ(RowSave[2 * (c - 1) + 1], Original(row, c, 1));
    }
  }

  void ExpectAcceptedMatch(std::uint8_t start, bool edge) {
    ASSERT_GE(ScanRow, 1);
    ASSERT_LT(ScanRow, BarRow);
    if (edge) {
      ASSERT_EQ(ScanRow, start);
    }
    ASSERT_GE(PatternNo, 1);
    ASSERT_LE(PatternNo, PatternCount);
    ++patternsSeen[PatternNo];
    const std::size_t length = PatternLengths[PatternNo - 1];
    ASSERT_GE(MatchPos, 1);
    ASSERT_LE(MatchPos - 1 + length, 80u);
    ASSERT_EQ(RowText.Length(), 80u);
    ExpectRowCopies(ScanRow);

    // The matched cells have the pattern's layout of digits ...
    const std::string_view match = RowText.View().substr(MatchPos - 1, length);
    std::string mask, digits;
    for (char c : match) {
      mask += IsDigit(c) ? '1' : '0';
      if (IsDigit(c)) digits += c;
    }
    ASSERT_EQ(mask, NumberPatterns[PatternNo - 1]);

    // ... and the number is those digits in canonical form.
    const bool full = !IsSevenDigitPattern(PatternNo);
    const std::string_view number = CurrentNumber.View();
    ASSERT_EQ(number.size(), full ? 12u : 8u) << number;
    std::string numberDigits;
    for (std::size_t i = 0; i < number.size(); ++i) {
      if (i == 3 || (full && i == 7))
        ASSERT_EQ(number[i], '-') << number;
      else
        numberDigits += number[i];
    }
    ASSERT_EQ(numberDigits, digits);

    ASSERT_LE(Description.Length(), 57u);
    if (!Description.Empty()) {
      ASSERT_NE(Description.View().front(), ' ');
      // the cut to 57 comes after the trimming and may end on a blank
      if (Description.Length() < 57) {
        ASSERT_NE(Description.View().back(), ' ');
      }
    }
    ExpectScreenApartFrom(ScanRow, MatchPos, MatchPos + static_cast<int>(length));
  }

  void ExpectNoneFound() {
    ++noneFound;
    ASSERT_EQ(ScanRow, BarRow - 1);
    ASSERT_EQ(CurrentNumber.View(), std::string(16, ' '));
    ExpectRowCopies(BarRow - 1);
    ExpectScreenApartFrom(0, 0, 0);
  }

  // One activation: the first scan, then a walk of random moves.
  void Activation() {
    FillScreen();
    ScanRow = 0;
    bool none = false, edge = false;
    ScanForNumber(false, ScanRow, +1, none, edge);
    if (none) {
      ASSERT_TRUE(edge);
      ExpectNoneFound();
      return;
    }
    ASSERT_FALSE(edge);
    ExpectAcceptedMatch(0, edge);
    for (int move = 0; move < 16; ++move) {
      const std::uint8_t start = ScanRow;
      const std::int16_t direction = Pick(2) ? +1 : -1;
      none = true;
      ScanForNumber(true, ScanRow, direction, none, edge);
      ASSERT_FALSE(none);
      if (direction < 0) {
        ASSERT_FALSE(edge);
      }
      ExpectAcceptedMatch(start, edge);
    }
    // Closing the bar puts the row back.
    RestoreRect(ScanRow, 1, 1, 80, RowSave);
    ExpectScreenApartFrom(0, 0, 0);
  }
};

TEST_F(RandomScreens, InvariantsHoldAfterEveryScan) {
  const pc::AdapterDescription* const adapters[] = {&pc::VgaColour25Adapter, &pc::VgaColour50Adapter,
                                                    &pc::VgaMono25Adapter};
  for (int screen = 0; screen < 300; ++screen) {
    SCOPED_TRACE("screen " + std::to_string(screen));
    Boot(*adapters[screen % std::size(adapters)]);
    Activation();
    if (HasFatalFailure()) return;
  }
  // The screens reach every pattern and the screen without numbers.
  for (int p = 1; p <= PatternCount; ++p) EXPECT_GT(patternsSeen[p], 0) << "pattern " << p;
  EXPECT_GT(noneFound, 0);
}

}  // namespace
}  // namespace scantest
