#pragma once
// Cutting the number and its description out of the row that holds it.
#include <cstdint>
#include <string_view>

#include "common/ShortString.h"

// The row without the length characters from 1-based pos, its leading and
// trailing spaces removed (code 32 only), cut to 57 characters.
void CutDescription(std::string_view row, std::uint8_t pos, std::uint8_t length,
                    ShortString<80>& description);
