#pragma once
// Where console text goes: each console backend of this folder has one.
#include <string_view>

namespace realdos {
void ConsolePut(std::string_view text);
}
