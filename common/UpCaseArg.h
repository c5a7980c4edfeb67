#pragma once
// Upper-casing of file-name arguments, the same rule in both programs: the
// argument's characters (DosText.h: a Linux argument is UTF-8), a to z
// become A to Z, every other character stays, and the result is cut to its
// first 20 characters. This is how the programs show a name; files are
// looked up and made under the name as given, whole.
#include <string_view>

#include "common/ShortString.h"

constexpr std::size_t UpCaseArgMax = 20;

ShortString<UpCaseArgMax> UpCaseArg(std::string_view arg);
