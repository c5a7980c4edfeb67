#pragma once
// The screen line scanner: moves from row to row, finds the first telephone
// number of a row, highlights it and has it classified on the bar.
#include <cstdint>

#include "common/ShortString.h"

// Attribute of the highlighted number: bright white on red, in every scheme.
inline constexpr std::uint8_t HighlightAttr = 0x4F;

inline constexpr std::uint8_t ScanColumns = 80;
inline constexpr std::uint8_t DescriptionMax = 57;

// The scanner's state, program-wide; it survives from one call and one
// activation to the next. The pop-up loop and the number log read it.
extern ShortString<80> RowText;      // characters of the row last examined
extern ShortString<80> Description;  // rest of the number's row; its digit mask while searching
extern ShortString<16> CurrentNumber;
extern std::uint8_t PatternNo;       // 1..12, the pattern of the accepted match
extern std::uint8_t RowSave[2 * ScanColumns];  // cells of that row, before the highlight
extern std::uint8_t MatchPos;        // column where the accepted match begins, 0 when none

// Moves row by direction (-1 up, +1 down) to the next row that holds a number.
//   restore:   first put RowSave back on row (removes the previous highlight)
//   row:       on entry ScanRow (0 for the first scan of an activation), on
//              return the row the scan ended on
//   noneFound: the first scan (row 0) met the bar without a number; row is
//              then BarRow - 1, nothing is highlighted or classified
//   edge:      the move ran into BarRow and fell back to the starting row
// Up past row 1 the scan falls back to the starting row with edge clear.
void ScanForNumber(bool restore, std::uint8_t& row, std::int16_t direction,
                   bool& noneFound, bool& edge);

// Back to the state of a fresh load, for the tests.
void ResetScanner();
