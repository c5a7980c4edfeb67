/*
 * Turns a finished scan into a 16-bit value or a refusal: "-" has no digits and is invalid, while
 * "-40000", held at magnitude 32769, is out of range.
 */
#include "pfxtool/Numbers.h"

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
