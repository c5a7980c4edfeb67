/*
 * Runs UpCaseArg over a table of inputs: ASCII letters are raised, UTF-8 becomes single code page
 * bytes, and the result ends after 20 characters.
 */
#include "common/UpCaseArg.h"

#include <gtest/gtest.h>

namespace {

// The limit counts characters after conversion: twenty accented letters take 40 bytes of UTF-8 but
// fit, and xyz falls away.
TEST(UpCaseArg, Cases) {
  struct Case { std::string_view in, out; } cases[] = {
      {"detroit.dat", "DETROIT.DAT"},
      {"c:\\local\\x.dat", "C:\\LOCAL\\X.DAT"},
      {"", ""},
      {"az@[`{AZ09", "AZ@[`{AZ09"},
      {"abcdefghijklmnopqrstuvwxy", "ABCDEFGHIJKLMNOPQRST"},   // 25 -> 20
      {"\x84\xe4", "\x84\xe4"},                                // code page bytes stay
      {"montr\u00e9al.dat", "MONTR\x82" "AL.DAT"},             // UTF-8 shown by its characters
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9xyz",
       std::string_view("\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82")},
  };
  for (const Case& c : cases) EXPECT_EQ(UpCaseArg(c.in), c.out) << c.in;
}

}  // namespace
