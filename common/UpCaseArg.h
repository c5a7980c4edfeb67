#pragma once
// Upper-casing of file-name arguments, the same rule in both programs:
// a to z become A to Z, every other byte stays, and the result is cut to
// its first 20 characters.
#include <string_view>

#include "common/ShortString.h"

constexpr std::size_t UpCaseArgMax = 20;

ShortString<UpCaseArgMax> UpCaseArg(std::string_view arg);
