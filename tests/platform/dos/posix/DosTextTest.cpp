#include "platform/dos/DosText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/DosFile.h"
#include "tests/support/TempDir.h"

namespace {

std::string FromNative(const std::string& native, std::size_t cap = 64) {
  char out[64];
  return std::string(out, DosTextFromNative(native, out, cap));
}

std::string ToOutside(const std::string& text, bool lineEnd = false) {
  std::string out(text.size() * DosTextBytesMax + DosLineEndBytesMax, '\0');
  out.resize(DosTextToOutside(text, lineEnd, out.data()));
  return out;
}

// UTF-8 in: characters become their code page 437 byte, '?' where it has
// none; whatever is not UTF-8 is taken byte for byte as code page 437.
TEST(DosText, Utf8InIsCodePage437Inside) {
  struct Case { std::string native, text; } cases[] = {
      {"DETROIT", "DETROIT"},
      {"Montr\u00e9al", "Montr\x82" "al"},
      {"\u03a3\u00b5\u2591", "\xe4\xe6\xb0"},
      {"\u6771\u4eac", "??"},                           // no code page 437 form
      {"\U0001F600", "?"},
      {"\u2014\u201c\uff21", "???"},                 // a look-alike is no glyph of it
      {"Montr\x82" "al", "Montr\x82" "al"},             // a DOS byte, not UTF-8
      {"\xc3", "\xc3"},                                 // a cut sequence
      {"\xc3(", "\xc3("},
      {"\xe2\x82", "\xe2\x82"},
      {"\xc0\xaf", "\xc0\xaf"},                         // overlong
      {"\xed\xa0\x80", "\xed\xa0\x80"},                 // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},         // beyond Unicode
      {"\u2190[2J", "\x1b[2J"},                         // a glyph is its byte
      {"\x1b[2J", "\x1b[2J"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromNative(c.native), c.text) << c.native;
  EXPECT_EQ(FromNative("\u00e9\u00e9\u00e9\u00e9", 3), "\x82\x82\x82");  // the cap counts characters
}

// Out: every character as the glyph a PC shows, the control bytes too; the
// line end is the writer's alone.
TEST(DosText, CodePage437OutIsUtf8Glyphs) {
  struct Case { std::string text, outside; } cases[] = {
      {"DETROIT", "DETROIT"},
      {"Montr\x82" "al", "Montr\u00e9al"},
      {"\x1b[31m\x07", "\u2190[31m\u2022"},
      {"a\r\nb\t\x7f", "a\u266a\u25d9b\u25cb\u2302"},
      {std::string("\0\xff", 2), " \u00a0"},
      {"\xdb\xb0", "\u2588\u2591"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToOutside(c.text), c.outside) << c.text;
    EXPECT_EQ(FromNative(c.outside), c.text == std::string("\0\xff", 2) ? " \xff" : c.text) << c.text;
  }
  EXPECT_EQ(ToOutside("x", true), "x\n");
  EXPECT_EQ(ToOutside("", true), "\n");
}

using DosTextFiles = TempDirTest;

// A text's characters come in converted; only real line-end bytes end a
// line, a line feed's glyph is an ordinary character.
TEST_F(DosTextFiles, ReadingConvertsAndKeepsLineEndsApart) {
  Put("T.TXT", "Montr\u00e9al \u25d9x\r\nDOS \x82\n\u6771\xc3");
  DosFile f;
  ASSERT_TRUE(DosOpenRead(f, "t.txt"));
  char line[32];
  std::size_t len;
  ASSERT_TRUE(DosReadLine(f, line, sizeof line, len));
  EXPECT_EQ(std::string(line, len), "Montr\x82" "al \x0ax");
  ASSERT_TRUE(DosReadLine(f, line, sizeof line, len));
  EXPECT_EQ(std::string(line, len), "DOS \x82");
  ASSERT_TRUE(DosReadLine(f, line, sizeof line, len));
  EXPECT_EQ(std::string(line, len), "?\xc3");
  EXPECT_FALSE(DosReadLine(f, line, sizeof line, len));
  EXPECT_FALSE(f.sawNul);
  DosClose(f);
}

// A multi-byte character split by the read-ahead reads whole.
TEST_F(DosTextFiles, CharactersAcrossTheReadAhead) {
  std::string text;
  for (int i = 0; i < 70000; ++i) text += "\u00e9";
  Put("E.TXT", text);
  DosFile f;
  ASSERT_TRUE(DosOpenRead(f, "e.txt"));
  long n = 0;
  for (int c; (c = DosTextGet(f)) >= 0; ++n) ASSERT_EQ(c, 0x82) << n;
  EXPECT_EQ(n, 70000);
  EXPECT_EQ(DosTextTaken(f), 140000);
  DosClose(f);
}

TEST_F(DosTextFiles, BulkReadsAndNulAndLimit) {
  Put("W.TXT", std::string("  \t\r\n0356,\u00e9 x\0y", 15));
  DosFile f;
  ASSERT_TRUE(DosOpenRead(f, "w.txt"));
  DosTextSkipBlanks(f);
  char word[4];
  EXPECT_EQ(DosTextWordPiece(f, word, sizeof word), 4u);
  EXPECT_EQ(std::string(word, 4), "0356");
  EXPECT_EQ(DosTextWordPiece(f, word, sizeof word), 2u);
  EXPECT_EQ(std::string(word, 2), ",\x82");
  EXPECT_EQ(DosTextWordPiece(f, word, sizeof word), 0u);
  DosTextSkipBlanks(f);
  EXPECT_EQ(DosTextWordPiece(f, word, sizeof word), 1u);
  EXPECT_FALSE(f.sawNul);
  DosTextSkipBlanks(f);  // stops at the NUL, which it takes
  EXPECT_TRUE(f.sawNul);
  DosClose(f);

  ASSERT_TRUE(DosOpenRead(f, "/dev/zero"));
  DosReadLimit(f, 100000);
  DosTextSkipLine(f);  // NULs all the way: the limit ends it
  EXPECT_TRUE(f.sawNul);
  EXPECT_TRUE(f.failed);
  EXPECT_TRUE(DosTextAtEnd(f));
  DosClose(f);

  Put("L.TXT", std::string(100, 'x'));
  ASSERT_TRUE(DosOpenRead(f, "l.txt"));
  DosReadLimit(f, 100);  // exactly the limit is no fault
  DosTextSkipLine(f);
  EXPECT_EQ(DosTextTaken(f), 100);
  EXPECT_FALSE(f.failed);
  DosClose(f);
}

}  // namespace
