/*
 * Checks the conversion between code page 437 bytes and Unicode in both directions, the folding of
 * a cell with combining marks into one byte, and the UTF-8 encoder. The tests share no state and
 * can run in any order.
 */
#include "common/charset/Cp437.h"

#include <gtest/gtest.h>

#include <string>

using namespace termhost;

TEST(Cp437, EveryByteRoundTripsExceptTheBlankZero) {
  for (int b = 1; b < 256; ++b) {
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(std::uint8_t(b)), back)) << b;
    EXPECT_EQ(back, b) << b;
  }
  // Starts at 1 so that an output left untouched cannot pass. Byte 0 comes back as a space, which
  // is why the loop above begins at 1.
  std::uint8_t zero = 1;
  ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(0), zero));
  EXPECT_EQ(zero, ' ');
}

TEST(Cp437, GlyphsOfTheFrameAndLetters) {
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'╔');
  EXPECT_EQ(Cp437ToUnicode(0xCD), U'═');
  EXPECT_EQ(Cp437ToUnicode(0xBA), U'║');
  EXPECT_EQ(Cp437ToUnicode(0x82), U'é');
  EXPECT_EQ(Cp437ToUnicode(0x01), U'☺');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'⌂');
}

TEST(Cp437, LookAlikesAndUnknowns) {
  struct Row {
    char32_t ch;
    bool found;
    std::uint8_t byte;
  } rows[] = {
      {U'–', true, '-'},  {U'—', true, '-'},  {U'’', true, '\''}, {U'“', true, '"'},
      {U'３', true, '3'}, {U'Ａ', true, 'A'}, {U'β', true, 0xE1}, {U'中', false, 0},
      {U'€', false, 0},  {0xFFFD, true, '?'},
  };
  for (const Row& r : rows) {
    std::uint8_t b = 0;
    EXPECT_EQ(UnicodeToCp437(r.ch, b), r.found) << std::uint32_t(r.ch);
    // The byte is compared only after a successful lookup; what a failed one leaves there is not
    // fixed by this test.
    if (r.found) {
      EXPECT_EQ(b, r.byte) << std::uint32_t(r.ch);
    }
  }
}

TEST(Cp437, CombiningMarksComposeFirst) {
  const char32_t acute[] = {0x0301};
  const char32_t tilde[] = {0x0303};
  const char32_t dotBelow[] = {0x0323};
  EXPECT_EQ(CellToCp437(U'e', acute, 1), 0x82);
  EXPECT_EQ(CellToCp437(U'N', tilde, 1), 0xA5);
  EXPECT_EQ(CellToCp437(U'e', dotBelow, 1), 'e');  // no glyph: the base stays
  EXPECT_EQ(CellToCp437(U'中', nullptr, 0), '?');
  EXPECT_EQ(CellToCp437(U'7', nullptr, 0), '7');
}

TEST(Cp437, Utf8Encoding) {
  std::string s;
  AppendUtf8(s, U'A');
  AppendUtf8(s, U'é');
  AppendUtf8(s, U'═');
  AppendUtf8(s, U'😀');
  // A lone surrogate has no UTF-8 form, so U+FFFD is expected in its place: the final EF BF BD.
  AppendUtf8(s, char32_t(0xD800));
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x95\x90\xF0\x9F\x98\x80\xEF\xBF\xBD");
}
