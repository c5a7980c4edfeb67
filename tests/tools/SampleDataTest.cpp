// The data built from data/: NUMTRAP.DAT from the city list, DETROIT.DAT
// from the exchange text file, and the generator's refusals.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "common/ExchangeFiles.h"
#include "common/PrefixRecord.h"
#include "tests/support/TempDir.h"

namespace {

// Checks the built data files by decoding them, then runs the generator as a child process on
// small made-up sources. The first two tests only read from the build directory. The generator
// tests run with a temporary directory as the current one, so BuildDir has to be an absolute path
// for them.
const std::string BuildDir = NUMTRAP_BUILD_DIR;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SuppliedCityTable, HoldsTheSourceInTheCityForm) {
  std::string bytes = Slurp(BuildDir + "/NUMTRAP.DAT");
  // Has to end the test on failure: a missing file reads as an empty string, and the copies below
  // would run past its end.
  ASSERT_EQ(bytes.size(), 42u * CityFormSize);
  // Entries count from 1. Exchange 356 is in entry 1 but not in entry 2, so records shifted by one
  // place would show.
  struct Case { int entry; int area; const char* code; int in, out; } cases[] = {
      {1, 313, "DETROIT", 356, 228},
      {2, 313, "ANNARBOR", 662, 356},     // same area code, other exchanges
      {10, 215, "PHILADELPHI", 386, 392},  // the longest code, 11 characters
      {16, 415, "SF", 221, 222},
      {42, 919, "RALEIGH", 555, 999},
  };
  for (const auto& c : cases) {
    std::uint8_t block[CityFormSize];
    std::memcpy(block, bytes.data() + (c.entry - 1) * CityFormSize, CityFormSize);
    PrefixRecord rec;
    DecodeCityForm(block, rec);
    EXPECT_EQ(rec.AreaCode, c.area) << c.entry;
    EXPECT_EQ(std::string(rec.CityCode.View()), c.code) << c.entry;
    EXPECT_TRUE(PrefixIn(rec, c.in)) << c.entry;
    EXPECT_FALSE(PrefixIn(rec, c.out)) << c.entry;
  }
}

TEST(SuppliedLocalFile, MadeByPfxtool) {
  PrefixRecord rec;
  ASSERT_TRUE(LoadLocalRecord(BuildDir + "/DETROIT.DAT", rec));
  EXPECT_EQ(rec.AreaCode, 313);
  EXPECT_EQ(std::string(rec.CityCode.View()), "DETROIT");
  EXPECT_EQ(CountPrefixes(rec), 16);
  for (int p : {224, 225, 356, 465, 555, 662}) EXPECT_TRUE(PrefixIn(rec, p)) << p;
}

class CityGenerator : public TempDirTest {
 protected:
  int Run() {
    std::string cmd = BuildDir + "/tools/mkcitydat cities.txt OUT.DAT 2>ERR.TXT";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Makes n city lines in all: n - 1 generated ones, then the last.
  static std::string Lines(int n, const std::string& last = "") {
    std::string out = "# comment\n\n";
    for (int i = 1; i < n; ++i) out += "C" + std::to_string(i) + " 313 201-203 999\n";
    return out + (last.empty() ? "LAST 919 555\r\n" : last + "\n");
  }
};

TEST_F(CityGenerator, FortyTwoCitiesMakeTheTable) {
  Put("cities.txt", Lines(42));
  ASSERT_EQ(Run(), 0) << Get("ERR.TXT");
  std::string bytes = Get("OUT.DAT");
  ASSERT_EQ(bytes.size(), 42u * CityFormSize);
  const std::string last = bytes.substr(41 * CityFormSize);
  EXPECT_EQ(last.substr(0, 7), std::string("\x97\x03\x04LAST", 7));  // 919, CRLF line
  // The exchange bits start at byte 14, after two bytes of area code, a length byte and 11 for the
  // name. 555 is bit 3 of their byte 69, so 0x08.
  EXPECT_EQ(static_cast<unsigned char>(last[14 + 555 / 8]), 1u << (555 % 8));
  EXPECT_EQ(static_cast<unsigned char>(bytes[14 + 201 / 8]), 0x0Eu);  // 201, 202, 203: bits 1-3 of byte 25
}

TEST_F(CityGenerator, FaultsLeaveNoTable) {
  // A replaced last line keeps the total at 42, so those cases fail on the line itself and not on
  // the count.
  struct Case { const char* what; std::string source; } cases[] = {
      {"41 cities", Lines(41)},
      {"43 cities", Lines(43)},
      {"code of 12", Lines(42, "TWELVECHARSX 313 201")},
      {"exchange 1000", Lines(42, "X 313 1000")},
      {"range backwards", Lines(42, "X 313 300-299")},
      {"not a number", Lines(42, "X 313 2o1")},
      {"area code", Lines(42, "X 40000 201")},
      {"no exchanges", Lines(42, "X 313")},
  };
  for (const auto& c : cases) {
    Put("cities.txt", c.source);
    Put("OUT.DAT", "old");
    EXPECT_NE(Run(), 0) << c.what;
    EXPECT_FALSE(Get("ERR.TXT").empty()) << c.what;
    EXPECT_EQ(Get("OUT.DAT"), "old") << c.what;
    // Also shows that no OUT.DAT.tmp remains.
    EXPECT_EQ(Listing(), "ERR.TXT OUT.DAT cities.txt ") << c.what;
  }
}

}  // namespace
