#pragma once
// Which city of the network reaches a number, and whether it is a local
// call; the answers go onto columns 1 to 20 of the bar.
#include <cstdint>
#include <string_view>

inline constexpr std::uint8_t CityCount = 42;

// Results of the latest classification.
extern bool IsNwk;              // a CityTable record serves the number
extern std::uint8_t CityIndex;  // 1..42: that record; 42 also when none does
extern bool IsLocal;            // LocalRecord holds the exchange under the area code

// number in the form AAA-EEE-NNNN; only characters 1-3 (area code) and 5-7
// (exchange) are read. Sets the results and redraws columns 1 to 20 of BarRow.
void ClassifyNumber(std::string_view number);

// ClassifyNumber(areaCode + "-" + number), for a seven-digit number under an
// area code given apart.
void ClassifyWithAreaCode(std::string_view areaCode, std::string_view number);

// A three-character field as a decimal whole number, leading blanks skipped;
// 0 unless the rest is all digits (blanks only, a dash or a letter give 0).
std::int16_t FieldValue(std::string_view field);

// Back to the state of a fresh load, for the tests.
void ResetClassify();
