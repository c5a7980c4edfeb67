/*
 * Finds telephone numbers by shape: a row is reduced to a mask of digits and non-digits, and each
 * layout is looked up in it as a plain substring. The mask must be built from the same row as the
 * text, because a position found in one is used in the other. The text itself is consulted only to
 * turn down matches that are modem speeds.
 */
#include "numtrap/recognition/Patterns.h"

constexpr std::string_view NumberPatterns[PatternCount] = {
    "111011101111",     "1110011101111",   "11100011101111",
    "1110111001111",    "11100111001111",  "111000111001111",
    "11101110001111",   "111001110001111", "1110001110001111",
    "11101111",         "111001111",       "1110001111",
};

constexpr std::uint8_t PatternLengths[PatternCount] = {12, 13, 14, 13, 14, 15, 14, 15, 16, 8, 9, 10};

static_assert([] {
  for (std::uint8_t i = 0; i < PatternCount; ++i)
    if (NumberPatterns[i].size() != PatternLengths[i]) return false;
  return true;
}(), "each length is its pattern's");

namespace {

// Modem speed lists that look like numbers.
constexpr std::string_view RejectStart = "300";
// The leading digit is left out because the match starts after it: in "1200/2400" pattern 10 first
// fits at the second character, giving "200/2400".
constexpr std::string_view RejectWhole[] = {"200/2400", "400/9600"};

// The characters of text from 1-based pos, at most count of them.
std::string_view Copy(std::string_view text, std::size_t pos, std::size_t count) {
  return text.substr(pos - 1, count);
}

bool Rejected(std::string_view text, std::size_t pos, std::size_t length) {
  if (Copy(text, pos, RejectStart.size()) == RejectStart) return true;
  for (std::string_view whole : RejectWhole)
    if (Copy(text, pos, length) == whole) return true;
  return false;
}

}  // namespace

void BuildDigitMask(std::string_view text, char* mask) {
  for (std::size_t i = 0; i < text.size(); ++i)
    mask[i] = text[i] >= '0' && text[i] <= '9' ? '1' : '0';
}

std::uint8_t SearchPatterns(std::string_view mask, std::string_view text,
                            std::uint8_t& patternNo) {
  for (patternNo = 1; patternNo <= PatternCount; ++patternNo) {
    std::size_t found = mask.find(NumberPatterns[patternNo - 1]);
    // Keeps the position inside text, which Copy needs, should the mask be longer.
    if (found == std::string_view::npos || found >= text.size()) continue;
    std::size_t pos = found + 1;
    if (Rejected(text, pos, PatternLengths[patternNo - 1])) continue;
    return static_cast<std::uint8_t>(pos);
  }
  // The loop ends with 13, which would index past both tables.
  patternNo = PatternCount;
  return 0;
}
