// The sample screen, data/SCREEN.TXT, scanned row by row with the supplied
// NUMTRAP.DAT and DETROIT.DAT under the default area code 313: every board
// line yields its number, the network city and the local status the demo
// shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/model/Adapter.h"
#include "tests/support/ScanState.h"

namespace {

// Binary mode keeps the CR LF pairs that the split looks for. A last line without one runs to the
// end of the text, and a closing CR LF adds no empty line. A file that cannot be opened gives no
// lines, which the size check in the test catches.
std::vector<std::string> ScreenLines() {
  std::ifstream in(std::string(NUMTRAP_SOURCE_DIR) + "/data/SCREEN.TXT", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

struct Found {
  std::string number, city;
  bool local;
  bool operator==(const Found&) const = default;
};

// Lets gtest print readable entries when the lists differ.
std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << f.number << " " << f.city << (f.local ? " Local" : " NotLocal");
}

TEST(SampleScreen, NumbersCitiesAndLocalCalls) {
  std::vector<std::string> lines = ScreenLines();
  ASSERT_GT(lines.size(), 10u);
  ASSERT_LT(lines.size(), 25u);  // fits above the bar
  for (const auto& line : lines) ASSERT_LE(line.size(), 80u) << line;

  scanstate::ResetScanState(pc::VgaColour25Adapter);
  for (std::size_t i = 0; i < lines.size(); ++i)
    WriteString(static_cast<std::uint8_t>(i + 1), 1, 0x07, lines[i]);
  const std::string build = NUMTRAP_BUILD_DIR;
  ASSERT_TRUE(LoadCityTable(CityTable.Records, build + "/NUMTRAP.DAT"));
  ASSERT_TRUE(LoadLocalRecord(build + "/DETROIT.DAT", LocalRecord));
  LocalFilePath = "DETROIT.DAT";
  DefaultAreaCode = "313";
  BarRow = 25;

  std::vector<Found> found;
  std::uint8_t row = 0;
  bool noneFound = false;
  bool edge = false;
  // Only the first call passes restore as false. The same row variable goes into each call, so it
  // must live outside the loop. The limit of 30, well above the 13 numbers expected, ends the loop
  // even if the edge is never reported.
  for (bool restore = false; !edge && found.size() < 30; restore = true) {
    ScanForNumber(restore, row, 1, noneFound, edge);
    ASSERT_FALSE(noneFound);
    // The call that reports the edge adds no entry. CityIndex is used only when IsNwk is set;
    // otherwise NoNwk stands in for the city.
    if (!edge)
      found.push_back({std::string(CurrentNumber.View()),
                       IsNwk ? std::string(CityTable[CityIndex].CityCode.View()) : "NoNwk", IsLocal});
  }
  // The order is part of the check. City and local status vary independently: 555-0175 is local
  // without a city, 212-555-0143 has a city but is not local, and 777-0123 has neither.
  const std::vector<Found> expected = {
      {"313-225-0199", "DETROIT", true},   {"313-662-4410", "ANNARBOR", true},
      {"212-555-0143", "NYC", false},      {"718-323-7788", "BROOKLYN", false},
      {"312-374-2290", "CHICAGO", false},  {"202-350-1187", "DC", false},
      {"215-386-4321", "PHILADELPHI", false}, {"415-391-2024", "SF", false},
      {"907-555-0100", "NoNwk", false},    {"356-4410", "DETROIT", true},
      {"465-8812", "DETROIT", true},       {"555-0175", "NoNwk", true},
      {"777-0123", "NoNwk", false},
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
