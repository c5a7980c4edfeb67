#pragma once
// A fresh PC with a text screen, the start-up state a scan needs, and ways
// to put rows on the screen and read them back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/Video.h"
#include "tests/support/ScanState.h"

namespace scantest {

inline constexpr std::uint8_t PlainAttr = 0x07;

// Cities the screens below classify against.
inline void LoadTestCities() {
  PrefixRecord& detroit = CityTable[1];
  detroit.AreaCode = 313;
  detroit.CityCode = "DETROIT";
  AddPrefix(detroit, 555);
  AddPrefix(detroit, 325);
  PrefixRecord& other = CityTable[2];  // 212 without 555: passed over
  other.AreaCode = 212;
  other.CityCode = "BRONX";
  AddPrefix(other, 556);
  PrefixRecord& newYork = CityTable[3];
  newYork.AreaCode = 212;
  newYork.CityCode = "NEWYORK";
  AddPrefix(newYork, 555);
  LocalFilePath = "DETROIT.DAT";
  LocalRecord.AreaCode = 313;
  AddPrefix(LocalRecord, 555);
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(pc::VgaColour25Adapter); }

  void Boot(const pc::AdapterDescription& adapter) {
    scanstate::ResetScanState(adapter);
    BarRow = static_cast<std::uint8_t>(Rows());
    DefaultAreaCode = "313";
    LoadTestCities();
    FillRect(1, 1, static_cast<std::uint8_t>(Rows()), Columns(), PlainAttr, ' ');
  }

  static int Rows() { return pc::CurrentAdapter().rows; }

  static void PutRow(std::uint8_t row, std::string_view text, std::uint8_t attr = PlainAttr) {
    WriteString(row, 1, attr, text);
  }

  // count characters or attributes from (row, col), linear as the screen is.
  static std::string Chars(std::uint8_t row, std::uint8_t col, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      std::uint8_t ch, attr;
      Cell(row, col, i, ch, attr);
      s += static_cast<char>(ch);
    }
    return s;
  }
  static std::string Attrs(std::uint8_t row, std::uint8_t col, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
      std::uint8_t ch, attr;
      Cell(row, col, i, ch, attr);
      s += static_cast<char>(attr);
    }
    return s;
  }

  // An attribute as a letter: . plain, H highlight or alert, B bar, O ok,
  // ? anything else. Highlight and AlertColor are the same 0x4F.
  static char AttrLetter(std::uint8_t attr) {
    if (attr == PlainAttr) return '.';
    if (attr == HighlightAttr) return 'H';
    if (attr == BarColor) return 'B';
    if (attr == OkColor) return 'O';
    return '?';
  }
  static std::string AttrMap(std::uint8_t row, std::uint8_t col, int count) {
    std::string s;
    for (char a : Attrs(row, col, count)) s += AttrLetter(static_cast<std::uint8_t>(a));
    return s;
  }

  // Columns 1 to 20 of the bar: its text and its colours as letters.
  static std::string BarText() { return Chars(BarRow, 1, 20); }
  // Colours: A alert, O ok, B bar.
  static std::string BarColours() {
    std::string s = AttrMap(BarRow, 1, 20);
    for (char& c : s)
      if (c == 'H') c = 'A';
    return s;
  }

  // Every cell of the screen, to compare a screen with itself later.
  static std::string Snapshot() {
    std::string s;
    for (int r = 1; r <= Rows(); ++r) {
      s += Chars(static_cast<std::uint8_t>(r), 1, Columns());
      s += Attrs(static_cast<std::uint8_t>(r), 1, Columns());
    }
    return s;
  }

 private:
  static void Cell(std::uint8_t row, std::uint8_t col, int i, std::uint8_t& ch, std::uint8_t& attr) {
    int linear = (col - 1) + i;
    ReadCell(static_cast<std::uint8_t>(row + linear / Columns()),
             static_cast<std::uint8_t>(linear % Columns() + 1), ch, attr);
  }
};

// The row padded to the 80 columns the scanner reads.
inline std::string Padded(std::string_view text) {
  std::string s(text);
  s.resize(80, ' ');
  return s;
}

}  // namespace scantest
