#include "common/UpCaseArg.h"

ShortString<UpCaseArgMax> UpCaseArg(std::string_view arg) {
  ShortString<UpCaseArgMax> out;
  for (char c : arg.substr(0, UpCaseArgMax))
    out.Append(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  return out;
}
