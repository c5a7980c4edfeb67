#include "pfxtool/Numbers.h"

namespace {
constexpr std::int32_t Beyond = 32769;  // larger than any 16-bit magnitude
}

void DecimalFeed(DecimalScan& scan, char c) {
  const bool first = scan.chars++ == 0;
  if (first && (c == '+' || c == '-')) {
    scan.negative = c == '-';
  } else if (c >= '0' && c <= '9') {
    scan.digits = true;
    scan.magnitude = scan.magnitude * 10 + (c - '0');
    if (scan.magnitude > Beyond) scan.magnitude = Beyond;
  } else {
    scan.invalid = true;
  }
}

NumberRead DecimalResult(const DecimalScan& scan, std::int16_t& value) {
  if (scan.invalid || !scan.digits) return NumberRead::Invalid;
  const std::int32_t v = scan.negative ? -scan.magnitude : scan.magnitude;
  if (v < -32768 || v > 32767) return NumberRead::OutOfRange;
  value = static_cast<std::int16_t>(v);
  return NumberRead::Ok;
}

NumberRead ReadDecimal(std::string_view text, std::int16_t& value) {
  DecimalScan scan;
  for (char c : text) DecimalFeed(scan, c);
  return DecimalResult(scan, value);
}
