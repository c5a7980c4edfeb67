// The scanner's program-wide state, in one place.
#include <cstring>

#include "numtrap/recognition/Scanner.h"

ShortString<80> RowText;
ShortString<80> Description;
ShortString<16> CurrentNumber;
// Starts inside the 1..12 range even though nothing has matched yet; MatchPos being 0 is what says
// there is no match.
std::uint8_t PatternNo = 1;
std::uint8_t RowSave[2 * ScanColumns] = {};
std::uint8_t MatchPos = 0;

void ResetScanner() {
  RowText.Clear();
  Description.Clear();
  CurrentNumber.Clear();
  PatternNo = 1;
  std::memset(RowSave, 0, sizeof RowSave);
  MatchPos = 0;
}
