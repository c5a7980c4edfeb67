#include "numtrap/recognition/Scanner.h"

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Extract.h"
#include "numtrap/recognition/Normalise.h"
#include "numtrap/recognition/Patterns.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"

namespace {

constexpr std::string_view Blanks80 =
    "                                        "
    "                                        ";
constexpr std::string_view Blanks16 = "                ";

void ClearRowState() {
  RowText = Blanks80;
  Description = Blanks80;
  CurrentNumber = Blanks16;
}

// Takes the row's 80 cells into RowSave and builds RowText and its digit
// mask, which lives in Description while the search runs.
void ReadRow(std::uint8_t row) {
  StoreRect(row, 1, 1, ScanColumns, RowSave);
  ClearRowState();
  for (std::size_t i = 0; i < ScanColumns; ++i) RowText[i] = static_cast<char>(RowSave[2 * i]);
  BuildDigitMask(RowText.View(), Description.text);
}

// Number, description, highlight, canonical form, classification.
void TakeMatch(std::uint8_t row) {
  std::uint8_t length = PatternLengths[PatternNo - 1];
  CurrentNumber = RowText.View().substr(MatchPos - 1, length);
  CutDescription(RowText.View(), MatchPos, length, Description);
  SetAttrRect(row, MatchPos, 1, length, HighlightAttr);
  NormaliseNumber();
  if (IsSevenDigitPattern(PatternNo))
    ClassifyWithAreaCode(DefaultAreaCode.View(), CurrentNumber.View());
  else
    ClassifyNumber(CurrentNumber.View());
}

// The next row to examine; falls back to the starting row at the top and at
// the bar (the bar sets edge, and ends a first scan as none found).
std::uint8_t NextRow(std::uint8_t row, std::uint8_t start, std::int16_t& direction,
                     bool& noneFound, bool& edge) {
  row = static_cast<std::uint8_t>(row + direction);
  if (row == BarRow) {
    row = start;
    edge = true;
    direction = 0;
    if (start == 0) {
      noneFound = true;
      row = static_cast<std::uint8_t>(BarRow - 1);
    }
  }
  if (row == 0) {
    row = start;
    direction = 0;
  }
  return row;
}

}  // namespace

void ScanForNumber(bool restore, std::uint8_t& row, std::int16_t direction,
                   bool& noneFound, bool& edge) {
  edge = false;
  const std::uint8_t start = row;
  if (restore) RestoreRect(start, 1, 1, ScanColumns, RowSave);
  noneFound = false;
  MatchPos = 0;
  while (MatchPos == 0 && !noneFound) {
    row = NextRow(row, start, direction, noneFound, edge);
    if (row == 0) {
      // Only with the bar on row 1: no row lies above it, and row 0 is no
      // screen row. End as a screen without numbers, with the state a row
      // without a number leaves, not the last activation's.
      noneFound = true;
      edge = true;
      ClearRowState();
      PatternNo = PatternCount;
      return;
    }
    ReadRow(row);
    MatchPos = SearchPatterns(Description.View(), RowText.View(), PatternNo);
  }
  if (MatchPos != 0) TakeMatch(row);
}
