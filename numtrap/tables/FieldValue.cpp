/*
 * Builds the value digit by digit after the leading blanks: " 42" gives 42, while "42 " gives 0.
 */
#include "numtrap/tables/Classify.h"

std::int16_t FieldValue(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return 0;
  std::int16_t value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    value = static_cast<std::int16_t>(value * 10 + (field[i] - '0'));
  }
  return value;
}
