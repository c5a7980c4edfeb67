/*
 * Checks the text form of a prefix record in both directions, and how number and command arguments
 * are parsed. Reader cases write bytes to T.TXT, open it as a DosFile, run ReadExchangeText on it
 * and turn the filled PrefixRecord into a plain Record that gtest can compare and print. Writer
 * cases go the other way: AddPrefix fills a PrefixRecord and the characters from
 * FormatExchangeText are compared. Both directions are driven by tables, so a new rule usually
 * needs just another row.
 */
#include "pfxtool/TextFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pfxtool/Numbers.h"
#include "pfxtool/Run.h"
#include "tests/support/TempDir.h"

namespace {

struct Record {
  int area;
  std::string city;
  std::vector<int> prefixes;
  bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Record& r) {
  os << r.area << " '" << r.city << "' {";
  for (int p : r.prefixes) os << p << " ";
  return os << "}";
}

Record Of(const PrefixRecord& rec) {
  Record r{rec.AreaCode, std::string(rec.CityCode.View()), {}};
  for (int p = NextPrefix(rec, 0); p >= 0; p = NextPrefix(rec, p + 1)) r.prefixes.push_back(p);
  return r;
}

using TextReader = TempDirTest;

TEST_F(TextReader, Cases) {
  // A nullopt record means the read must fail as a whole. A number that fits 16 bits but is no
  // usable prefix, such as 200 or 1000, is merely dropped, while 40000 or a malformed line refuses
  // the entire text.
  struct Case { std::string text; std::optional<Record> record; } cases[] = {
      {"", Record{0, "", {}}},
      {"\r\n \t\r\n", Record{0, "", {}}},
      {"313 DETROIT\r\n325\r\n356\r\n465\r\n", Record{313, "DETROIT", {325, 356, 465}}},
      {"313  DETROIT", Record{313, " DETROIT", {}}},
      {"313 A CITY NAME THAT IS LONG\r\n", Record{313, "A CITY NAME THA", {}}},
      {"313 DETROIT\r\n356 EAST SIDE\r\n\r\n201\r\n999\r\n200\r\n1000\r\n0\r\n356",
       Record{313, "DETROIT", {201, 356, 999}}},
      {"313\tX\r\n", Record{313, "X", {}}},               // any separator is skipped
      {"313\x01\tX\r\n", Record{313, "\tX", {}}},
      {"313_X\r\n", std::nullopt},                       // the number runs up to a blank
      {"313\r\n400\r\n", Record{313, "", {400}}},         // no separator: empty city code
      {"313 \r\n400\r\n", Record{313, "", {400}}},
      {"313 X\n400\n\n401 a\n", Record{313, "X", {400, 401}}},  // bare LF
      {"313 X\r400\r", Record{313, "X", {400}}},            // bare CR
      {"313 X\x1a" "400\r\n", Record{313, "X", {}}},          // Ctrl-Z ends the text
      {"313 X\r\n400\x1a\r\n401\r\n", Record{313, "X", {400}}},
      {"-32768 MIN\r\n32767\r\n", Record{-32768, "MIN", {}}},
      {"+0313 X\r\n-356\r\n0000356\r\n", Record{313, "X", {356}}},
      {"313 X\r\n" + std::string(30, '0') + "400\r\n", Record{313, "X", {400}}},  // leading zeros
      {"32768 X\r\n", std::nullopt},
      {"313 X\r\n40000\r\n", std::nullopt},
      {"313 X\r\n-40000\r\n", std::nullopt},
      {"DETROIT\r\n", std::nullopt},
      {"313,X\r\n", std::nullopt},
      {"313 X\r\n356,325\r\n", std::nullopt},
      {"313 X\r\n$164\r\n", std::nullopt},
      {"313 X\r\n-\r\n", std::nullopt},
      {"313 X\r\n3\xe4" "5\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    Put("T.TXT", c.text);
    DosFile f;
    ASSERT_TRUE(DosOpenRead(f, "T.TXT"));
    PrefixRecord rec;
    const bool ok = ReadExchangeText(f, rec);
    DosClose(f);
    // After a refused read the record is not examined, so it may hold whatever was parsed before
    // the bad line.
    EXPECT_EQ(ok ? std::optional<Record>(Of(rec)) : std::nullopt, c.record) << c.text;
  }
}

// The text as t writes it on Linux: UTF-8, LF line ends; characters 0 to
// 31 and 127 as their glyphs, so no control byte ends up in the text.
TEST(TextWriter, Cases) {
  // Prefixes are written in ascending order however they were added. The writer does not filter as
  // the reader does: 0 is written here, yet reading it back drops it.
  struct Case { int area; std::string city; std::vector<int> prefixes; std::string text; } cases[] = {
      {313, "DETROIT", {465, 325, 356}, "313 DETROIT\n325\n356\n465\n"},
      {313, "", {}, "313 \n"},
      {-1, "  A B  ", {0, 150, 1023}, "-1   A B  \n0\n150\n1023\n"},
      {-32768, "\xe4", {}, "-32768 \u03a3\n"},                          // code page 437 0xE4
      {313, "\x82" "VRY \x1b[2J\r\n\x7f", {}, "313 \u00e9VRY \u2190[2J\u266a\u25d9\u2302\n"},
  };
  for (const Case& c : cases) {
    PrefixRecord rec;
    rec.AreaCode = static_cast<std::int16_t>(c.area);
    rec.CityCode = c.city;
    for (int p : c.prefixes) AddPrefix(rec, p);
    static char out[ExchangeTextMax];
    // The returned length bounds the string, so leftovers of a longer earlier row in the shared
    // buffer do not count.
    EXPECT_EQ(std::string(out, FormatExchangeText(rec, out)), c.text);
  }
}

// Builds the longest text: the first line alone takes 6 + 1 + 45 + 1 = 53 bytes, followed by a
// line for every prefix.
TEST(TextWriter, FullSetFitsTheBuffer) {
  PrefixRecord rec;
  rec.AreaCode = -32768;
  rec.CityCode = "\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb";  // 15 three-byte glyphs
  for (int p = 0; p < PrefixLimit; ++p) AddPrefix(rec, p);
  static char out[ExchangeTextMax];
  const std::size_t n = FormatExchangeText(rec, out);
  EXPECT_LE(n, ExchangeTextMax);
  // A text cut to fit would pass the length check too; the complete last line rules that out.
  EXPECT_EQ(std::string(out + n - 6, 6), "\n1023\n");
}

TEST(PrefixArguments, Numbers) {
  // Well-formed numbers beyond 16 bits must be told apart from malformed text. The value counts
  // only for Ok rows; elsewhere the 0 is a filler.
  struct Case { std::string_view text; NumberRead result; int value; } cases[] = {
      {"356", NumberRead::Ok, 356},    {"0356", NumberRead::Ok, 356}, {"+5", NumberRead::Ok, 5},
      {"-5", NumberRead::Ok, -5},      {"-0", NumberRead::Ok, 0},     {"32767", NumberRead::Ok, 32767},
      {"-32768", NumberRead::Ok, -32768},
      {"32768", NumberRead::OutOfRange, 0}, {"-32769", NumberRead::OutOfRange, 0},
      {"65892", NumberRead::OutOfRange, 0},  // would wrap to 356 in 16 bits
      {"99999999999999999999", NumberRead::OutOfRange, 0},
      {"", NumberRead::Invalid, 0},    {"-", NumberRead::Invalid, 0}, {"+-1", NumberRead::Invalid, 0},
      {"356,325", NumberRead::Invalid, 0}, {"$164", NumberRead::Invalid, 0}, {"1e3", NumberRead::Invalid, 0},
      {"35 6", NumberRead::Invalid, 0}, {"3-5", NumberRead::Invalid, 0},
  };
  for (const Case& c : cases) {
    std::int16_t v = 0;
    EXPECT_EQ(ReadDecimal(c.text, v), c.result) << c.text;
    if (c.result == NumberRead::Ok) { EXPECT_EQ(v, c.value) << c.text; }
  }
}

TEST(CommandLetter, Forms) {
  // In two characters the letter may stand first or second, as in "ab" and "1a"; three characters
  // give '\0'.
  struct Case { std::string_view arg; char letter; } cases[] = {
      {"a", 'A'}, {"A", 'A'}, {"-a", 'A'}, {"/A", 'A'}, {"1a", 'A'}, {"ab", 'A'}, {"PX", 'P'},
      {"-", '-'}, {"--", '-'}, {"x", 'X'}, {"abc", '\0'}, {"PXY", '\0'}, {"\xe4" "d", 'D'},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectCommandLetter(UpCaseArg(c.arg)), c.letter) << c.arg;
}

}  // namespace
