/*
 * Converts the argument with DosTextFromNative, then raises a to z one character at a time into
 * the 20-character result.
 */
#include "common/UpCaseArg.h"

#include "platform/dos/DosText.h"

ShortString<UpCaseArgMax> UpCaseArg(std::string_view arg) {
  char text[UpCaseArgMax];
  const std::size_t n = DosTextFromNative(arg, text, UpCaseArgMax);
  ShortString<UpCaseArgMax> out;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    out.Append(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  }
  return out;
}
