#pragma once
// The digit layouts that make a telephone number, and the search of one row
// for the first of them.
#include <cstdint>
#include <string_view>

inline constexpr std::uint8_t PatternCount = 12;

// "1" a digit, "0" anything else. Searched in this order: full numbers
// (1 to 9) before seven-digit ones (10 to 12).
extern const std::string_view NumberPatterns[PatternCount];
extern const std::uint8_t PatternLengths[PatternCount];

// Patterns 10 to 12 carry no area code.
constexpr bool IsSevenDigitPattern(std::uint8_t patternNo) { return patternNo >= 10; }

// Writes "1" for each of the characters "0" to "9" in text and "0" for any
// other byte into mask, which has room for text.size() characters.
void BuildDigitMask(std::string_view text, char* mask);

// Searches one row for the first accepted match. mask is the row's digit mask,
// text its characters. For each pattern in order only the leftmost occurrence
// counts; a rejected one is not retried further right. Returns the 1-based
// column of the match, 0 if none; patternNo is the last pattern tried (the
// accepted one, or 12 when nothing was accepted).
std::uint8_t SearchPatterns(std::string_view mask, std::string_view text,
                            std::uint8_t& patternNo);
