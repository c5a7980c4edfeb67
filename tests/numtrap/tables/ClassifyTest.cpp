#include <gtest/gtest.h>

#include <string>

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/model/Adapter.h"
#include "tests/support/ScanState.h"

namespace {

constexpr std::uint8_t OldAttr = 0x70;

PrefixRecord& City(int index, std::int16_t area, const char* code, std::initializer_list<int> prefixes) {
  PrefixRecord& rec = CityTable[index];
  rec.AreaCode = area;
  rec.CityCode = code;
  for (int p : prefixes) AddPrefix(rec, p);
  return rec;
}

class Classify : public ::testing::Test {
 protected:
  void SetUp() override {
    scanstate::ResetScanState(pc::VgaColour25Adapter);
    BarRow = 25;
    City(1, 313, "DETROIT", {325, 356});
    City(2, 212, "BRONX", {556});
    City(3, 212, "NEWYORK", {555});
    // 255, 256 and 999 set as the stored bits: the last bit of set 0, the
    // first of set 1, and element 231 of set 3
    PrefixRecord& edges = City(4, 414, "ELEVENCHARS", {});
    edges.Prefixes[0].bits[31] = 0x80;
    edges.Prefixes[1].bits[0] = 0x01;
    edges.Prefixes[3].bits[28] = 0x80;
    City(42, 909, "LAST", {123});
    LocalFilePath = "DETROIT.DAT";
    LocalRecord.AreaCode = 313;
    AddPrefix(LocalRecord, 325);
    AddPrefix(LocalRecord, 465);
    FillRect(BarRow, 1, 1, 80, OldAttr, 'x');
  }

  static std::string Bar(int col, int count, bool colours) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      std::uint8_t ch, attr;
      ReadCell(BarRow, static_cast<std::uint8_t>(col + i), ch, attr);
      if (!colours) s += static_cast<char>(ch);
      else if (attr == OkColor) s += 'O';
      else if (attr == AlertColor) s += 'A';
      else if (attr == BarColor) s += 'B';
      else s += '?';
    }
    return s;
  }
};

struct ClassifyCase {
  std::string_view number;
  bool nwk;
  std::uint8_t index;
  bool local;
  std::string_view bar;      // columns 1 to 20
  std::string_view colours;  // O ok, A alert, B bar
};

const ClassifyCase ClassifyCases[] = {
    {"313-325-1234", true, 1, true, "DETROIT     Local   ", "OOOOOOOBBBBBOOOOOBBB"},
    {"313-356-0000", true, 1, false, "DETROIT     NotLocal", "OOOOOOOBBBBBAAAAAAAA"},
    {"313-465-1234", false, 42, true, "NoNwk       Local   ", "AAAAABBBBBBBOOOOOBBB"},
    // record 2 has the area code but not the exchange: passed over
    {"212-555-1234", true, 3, false, "NEWYORK     NotLocal", "OOOOOOOBBBBBAAAAAAAA"},
    {"212-556-1234", true, 2, false, "BRONX       NotLocal", "OOOOOBBBBBBBAAAAAAAA"},
    // the exchange is only under other area codes, here and in the local file
    {"414-325-1234", false, 42, false, "NoNwk       NotLocal", "AAAAABBBBBBBAAAAAAAA"},
    // a hit in record 42 and a miss share the index
    {"909-123-4567", true, 42, false, "LAST        NotLocal", "OOOOBBBBBBBBAAAAAAAA"},
    {"909-124-4567", false, 42, false, "NoNwk       NotLocal", "AAAAABBBBBBBAAAAAAAA"},
    // exchanges at the edges of the four sets
    {"414-255-1234", true, 4, false, "ELEVENCHARS NotLocal", "OOOOOOOOOOOBAAAAAAAA"},
    {"414-256-1234", true, 4, false, "ELEVENCHARS NotLocal", "OOOOOOOOOOOBAAAAAAAA"},
    {"414-999-1234", true, 4, false, "ELEVENCHARS NotLocal", "OOOOOOOOOOOBAAAAAAAA"},
    {"414-254-1234", false, 42, false, "NoNwk       NotLocal", "AAAAABBBBBBBAAAAAAAA"},
    {"414-257-1234", false, 42, false, "NoNwk       NotLocal", "AAAAABBBBBBBAAAAAAAA"},
    {"414-998-1234", false, 42, false, "NoNwk       NotLocal", "AAAAABBBBBBBAAAAAAAA"},
    // only characters 1-3 and 5-7 count, whatever stands between and after
    {"313x325", true, 1, true, "DETROIT     Local   ", "OOOOOOOBBBBBOOOOOBBB"},
    {" 313-325", false, 42, false, "NoNwk       NotLocal", "AAAAABBBBBBBAAAAAAAA"},
    {"", false, 42, false, "NoNwk       NotLocal", "AAAAABBBBBBBAAAAAAAA"},
};

TEST_F(Classify, ResultsAndBarColumns1To20) {
  for (const ClassifyCase& c : ClassifyCases) {
    SCOPED_TRACE(std::string(c.number));
    FillRect(BarRow, 1, 1, 80, OldAttr, 'x');
    IsNwk = !c.nwk;
    IsLocal = !c.local;
    ClassifyNumber(c.number);
    EXPECT_EQ(IsNwk, c.nwk);
    EXPECT_EQ(CityIndex, c.index);
    EXPECT_EQ(IsLocal, c.local);
    EXPECT_EQ(Bar(1, 20, false), c.bar);
    EXPECT_EQ(Bar(1, 20, true), c.colours);
    EXPECT_EQ(Bar(21, 60, false), std::string(60, 'x'));  // the rest of the bar stays
  }
}

TEST_F(Classify, WithoutALocalFileEveryNumberIsNotLocal) {
  LocalFilePath.Clear();  // the record is still filled: it must not be consulted
  ClassifyNumber("313-325-1234");
  EXPECT_FALSE(IsLocal);
  EXPECT_TRUE(IsNwk);
  EXPECT_EQ(Bar(1, 20, false), "DETROIT     NotLocal");
}

TEST_F(Classify, ARecordOfArea0MatchesAnUnconvertibleField) {
  City(5, 0, "ZERO", {0});
  ClassifyNumber("31A-3 5-1234");
  EXPECT_TRUE(IsNwk);
  EXPECT_EQ(CityIndex, 5);
}

struct FieldCase {
  std::string_view field;
  std::int16_t value;
};

const FieldCase FieldCases[] = {
    {"313", 313}, {" 13", 13}, {"  3", 3}, {"007", 7}, {"999", 999},
    {"   ", 0},   {"", 0},     {"3-1", 0}, {"31 ", 0}, {"3A3", 0},
    {"-13", 0},   {"+13", 0},  {"\t13", 0},
};

TEST(FieldValue, LeadingBlanksThenDigitsOnly) {
  for (const FieldCase& c : FieldCases) {
    SCOPED_TRACE(std::string(c.field));
    EXPECT_EQ(FieldValue(c.field), c.value);
  }
}

}  // namespace
