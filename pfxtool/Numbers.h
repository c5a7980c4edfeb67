#pragma once
// Decimal numbers as PFXTOOL reads them: an optional sign, then one or more
// digits (leading zeros allowed), nothing else. No hexadecimal.
#include <cstdint>
#include <string_view>

enum class NumberRead : std::uint8_t {
  Ok,          // a number that fits in 16 bits (signed)
  OutOfRange,  // well formed, but beyond -32768..32767
  Invalid,     // not a number
};

// A number fed one character at a time, for words of any length.
struct DecimalScan {
  std::uint32_t chars = 0;
  bool negative = false;
  bool digits = false;
  bool invalid = false;
  std::int32_t magnitude = 0;  // held just beyond the range: never wraps
};
inline constexpr std::int32_t DecimalBeyond = 32769;  // larger than any 16-bit magnitude
// Inline: the text reader feeds every character of a long text through it.
inline void DecimalFeed(DecimalScan& scan, char c) {
  const bool first = scan.chars++ == 0;
  if (first && (c == '+' || c == '-')) {
    scan.negative = c == '-';
  } else if (c >= '0' && c <= '9') {
    scan.digits = true;
    scan.magnitude = scan.magnitude * 10 + (c - '0');
    if (scan.magnitude > DecimalBeyond) scan.magnitude = DecimalBeyond;
  } else {
    scan.invalid = true;
  }
}
NumberRead DecimalResult(const DecimalScan& scan, std::int16_t& value);

// Reads text as a whole; value is set only for Ok.
NumberRead ReadDecimal(std::string_view text, std::int16_t& value);
