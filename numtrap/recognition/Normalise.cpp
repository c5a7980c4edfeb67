#include "numtrap/recognition/Normalise.h"

#include "numtrap/recognition/Patterns.h"
#include "numtrap/recognition/Scanner.h"

namespace {

// First gap of the full patterns 1..9 is (k-1) mod 3 + 1 long, the second
// (k-1) div 3 + 1; the seven-digit patterns 10..12 have one gap of k-9.
std::uint8_t FirstGap(std::uint8_t patternNo) {
  return IsSevenDigitPattern(patternNo) ? std::uint8_t(patternNo - 9)
                                        : std::uint8_t((patternNo - 1) % 3 + 1);
}
std::uint8_t SecondGap(std::uint8_t patternNo) {
  return IsSevenDigitPattern(patternNo) ? 0 : std::uint8_t((patternNo - 1) / 3 + 1);
}

// Deletes the character at 1-based pos, if there is one.
void DeleteAt(ShortString<16>& s, std::size_t pos) {
  if (pos < 1 || pos > s.len) return;
  for (std::size_t i = pos; i < s.len; ++i) s[i - 1] = s[i];
  --s.len;
}

void SetAt(ShortString<16>& s, std::size_t pos, char c) {
  if (pos >= 1 && pos <= s.len) s[pos - 1] = c;
}

}  // namespace

void NormaliseMatch(ShortString<16>& number, std::uint8_t patternNo) {
  if (patternNo < 1 || patternNo > 12) return;
  for (std::uint8_t i = 1; i < FirstGap(patternNo); ++i) DeleteAt(number, 4);
  for (std::uint8_t i = 1; i < SecondGap(patternNo); ++i) DeleteAt(number, 8);
  SetAt(number, 4, '-');
  if (patternNo <= 9) SetAt(number, 8, '-');
}

void NormaliseNumber() { NormaliseMatch(CurrentNumber, PatternNo); }
