#pragma once
// A table row's description as a test name that gtest accepts and a
// developer can pass to --gtest_filter: "kitty set, or, clear" ->
// "KittySetOrClear".
#include <cctype>
#include <string>

inline std::string CaseName(const char* what) {
  std::string name;
  bool up = true;
  for (const char* p = what; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c)) { up = true; continue; }
    name += up ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    up = false;
  }
  return name;
}
