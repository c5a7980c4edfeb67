#pragma once
// A fresh simulated PC for the pop-up's tests, and the screen read back as
// text and as a map of colour roles.
#include <cstdint>
#include <string>
#include <string_view>

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Console.h"
#include "numtrap/resident/Resident.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/Video.h"
#include "platform/tsr/sim/SimActivation.h"
#include "platform/tsr/sim/SimKit.h"
#include "tests/support/ScanState.h"

namespace popuptest {

// The machine, the start-up state and every module of the pop-up as after
// a fresh load on it.
inline void FreshPc(const pc::AdapterDescription& adapter = pc::VgaColour25Adapter) {
  scanstate::ResetScanState(adapter);
  ChooseColours();
  ResetConsole();
  ResetResident();
  SimKitReset();
  SimActivationReset();
  SimKeysConnect();
}

inline std::string RowChars(std::uint8_t row, std::uint8_t from = 1, std::uint8_t to = 80) {
  std::string s;
  for (unsigned c = from; c <= to; ++c) {
    std::uint8_t ch = 0, attr = 0;
    ReadCell(row, std::uint8_t(c), ch, attr);
    s += char(ch);
  }
  return s;
}

// One letter per cell for its attribute: B bar, A alert, O ok, F frame,
// K key, N notice, H the highlight where it differs from AlertColor (both
// are 0x4F in the colour scheme), '.' 0x07, '?' anything else. In the
// monochrome scheme every role but NoticeColor is 0x70 and reads as B.
inline char RoleOf(std::uint8_t attr) {
  if (attr == BarColor) return 'B';
  if (attr == AlertColor) return 'A';
  if (attr == HighlightAttr) return 'H';
  if (attr == OkColor) return 'O';
  if (attr == FrameColor) return 'F';
  if (attr == KeyColor) return 'K';
  if (attr == NoticeColor) return 'N';
  if (attr == 0x07) return '.';
  return '?';
}

inline std::string RowRoles(std::uint8_t row, std::uint8_t from = 1, std::uint8_t to = 80) {
  std::string s;
  for (unsigned c = from; c <= to; ++c) {
    std::uint8_t ch = 0, attr = 0;
    ReadCell(row, std::uint8_t(c), ch, attr);
    s += RoleOf(attr);
  }
  return s;
}

// Writes text on a row from column 1 in attribute 0x07.
inline void PutRow(std::uint8_t row, std::string_view text, std::uint8_t attr = 0x07) {
  WriteString(row, 1, attr, text);
}

// Every cell of every row, characters and attributes, for before/after checks.
inline std::string WholeScreen() {
  std::string s;
  const unsigned rows = pc::VideoRows();
  for (unsigned r = 1; r <= rows; ++r)
    for (unsigned c = 1; c <= 80; ++c) {
      std::uint8_t ch = 0, attr = 0;
      ReadCell(std::uint8_t(r), std::uint8_t(c), ch, attr);
      s += char(ch);
      s += char(attr);
    }
  return s;
}

}  // namespace popuptest
