// ScanForNumber over any screen and any sequence of moves. After every scan:
//   - a found number is on the row returned, in canonical form, made of the
//     digits of the highlighted cells; its description is the rest of the
//     row, trimmed, at most 57 characters;
//   - only the matched cells carry the highlight (their characters kept) and
//     only the bar's columns 1 to 20 show the classification; every other
//     cell is as it was, the previous highlight gone;
//   - no number: the row before the bar, nothing highlighted or classified;
//   - RowSave put back leaves the screen exactly as it was.
// Input: adapter and move bytes, then the cells (characters drawn mostly
// from digits and separators so that numbers are common).
#include <cstring>
#include <string>

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Patterns.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/Adapter.h"
#include "platform/pc/Memory.h"
#include "platform/tsr/sim/SimKit.h"
#include "tests/fuzz/support/FuzzFile.h"
#include "tests/fuzz/support/FuzzPc.h"
#include "tests/support/ScanState.h"

namespace {

constexpr int MaxMoves = 16;

void Boot(std::uint8_t choice) {
  static const pc::AdapterDescription* const adapters[] = {
      &pc::VgaColour25Adapter, &pc::VgaColour50Adapter, &pc::CgaAdapter, &pc::MdaAdapter};
  SimKitReset();
  scanstate::ResetScanState(*adapters[choice % 4]);
  ComputeBarRow();
  DefaultAreaCode = "313";
  FuzzLoadCities("NEWYORKCITY");
}

char CellChar(std::uint8_t b) {
  static const char alphabet[] = "0123456789012345678901234567890123456789 -./() ----   ";
  if (b < 0xC0) return alphabet[b % (sizeof alphabet - 1)];
  return static_cast<char>(b);  // any byte, 0 and 255 included
}

struct Screen {
  std::string chars, attrs;  // row-major, BarRow rows of 80 cells
};

// Display memory read straight, page 0 from offset 0, 80 columns.
Screen Snapshot() {
  Screen s;
  const int cells = BarRow * 80;
  s.chars.resize(std::size_t(cells));
  s.attrs.resize(std::size_t(cells));
  for (int i = 0; i < cells; ++i) {
    std::uint16_t w = pc::ReadWord(VideoSegment, static_cast<std::uint16_t>(2 * i));
    s.chars[std::size_t(i)] = static_cast<char>(w & 0xFF);
    s.attrs[std::size_t(i)] = static_cast<char>(w >> 8);
  }
  return s;
}

std::size_t At(int row, int col) { return std::size_t(row - 1) * 80 + std::size_t(col - 1); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() > 57) s.resize(57);
  return s;
}

// Everything a finished scan must satisfy, against the screen before it.
// Gives the screen as the scan left it.
Screen CheckScan(const Screen& before, std::uint8_t row, bool none, bool edge) {
  Screen now = Snapshot();
  std::size_t barFrom = At(BarRow, 1);
  if (none) {
    FUZZ_CHECK(edge);
    FUZZ_CHECK(row == BarRow - 1);
    FUZZ_CHECK(now.chars == before.chars && now.attrs == before.attrs);
    FUZZ_CHECK(CurrentNumber.View() == std::string(16, ' '));
    return now;
  }
  FUZZ_CHECK(row >= 1 && row < BarRow);
  FUZZ_CHECK(PatternNo >= 1 && PatternNo <= 12);
  const std::uint8_t len = PatternLengths[PatternNo - 1];
  FUZZ_CHECK(MatchPos >= 1 && MatchPos + len - 1 <= 80);

  std::string rowText = before.chars.substr(At(row, 1), 80);
  FUZZ_CHECK(RowText.View() == rowText);
  for (int c = 1; c <= 80; ++c) {
    FUZZ_CHECK(RowSave[2 * (c - 1)] == static_cast<std::uint8_t>(before.chars[At(row, c)]));
    FUZZ_CHECK(RowSave[2 * (c - 1) + 1] == static_cast<std::uint8_t>(before.attrs[At(row, c)]));
  }

  // the number: canonical form of the matched cells' digits
  std::string digits;
  for (int i = 0; i < len; ++i)
    if (IsDigit(rowText[size_t(MatchPos - 1 + i)])) digits += rowText[size_t(MatchPos - 1 + i)];
  const bool full = PatternNo <= 9;
  FUZZ_CHECK(digits.size() == (full ? 10u : 7u));
  std::string canonical = full ? digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6)
                               : digits.substr(0, 3) + "-" + digits.substr(3);
  FUZZ_CHECK(CurrentNumber.View() == canonical);
  FUZZ_CHECK(rowText.compare(size_t(MatchPos - 1), 3, "300") != 0);

  std::string rest = rowText.substr(0, size_t(MatchPos - 1)) + rowText.substr(size_t(MatchPos - 1 + len));
  FUZZ_CHECK(Description.View() == Trimmed(rest));

  // the screen: highlight on the match only, classification in bar 1..20
  for (std::size_t i = 0; i < now.chars.size(); ++i) {
    if (i >= barFrom && i < barFrom + 20) continue;
    bool inMatch = i >= At(row, MatchPos) && i < At(row, MatchPos) + len;
    FUZZ_CHECK(now.chars[i] == before.chars[i]);
    if (inMatch) FUZZ_CHECK(static_cast<std::uint8_t>(now.attrs[i]) == HighlightAttr);
    else FUZZ_CHECK(now.attrs[i] == before.attrs[i]);
  }
  return now;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{data, size};
  Boot(in.Next());
  const int moves = in.Next() % (MaxMoves + 1);
  std::uint8_t moveBits[MaxMoves];
  for (int i = 0; i < moves; ++i) moveBits[i] = in.Next();

  for (int i = 0; i < (BarRow - 1) * 80; ++i) {
    std::uint8_t ch = static_cast<std::uint8_t>(CellChar(in.Next()));
    std::uint8_t attr = in.Next();
    if (attr == HighlightAttr) attr = 0x07;  // so that a highlight is always seen
    pc::WriteWord(VideoSegment, static_cast<std::uint16_t>(2 * i), static_cast<std::uint16_t>(ch | attr << 8));
  }
  const Screen original = Snapshot();

  bool none = false, edge = false;
  ScanRow = 0;
  ScanForNumber(false, ScanRow, +1, none, edge);
  Screen bar = CheckScan(original, ScanRow, none, edge);
  if (none) return 0;

  for (int i = 0; i < moves; ++i) {
    // the screen as the next scan finds it: the current highlight is its own
    Screen before = original;
    std::memcpy(&before.chars[At(BarRow, 1)], &bar.chars[At(BarRow, 1)], 20);
    std::memcpy(&before.attrs[At(BarRow, 1)], &bar.attrs[At(BarRow, 1)], 20);
    const std::uint8_t start = ScanRow;
    const std::int16_t direction = (moveBits[i] & 1) ? 1 : -1;
    bool none2 = true, edge2 = false;
    ScanForNumber(true, ScanRow, direction, none2, edge2);
    FUZZ_CHECK(!none2);
    bar = CheckScan(before, ScanRow, false, edge2);
    FUZZ_CHECK(direction > 0 ? ScanRow >= start : ScanRow <= start);
    if (edge2) FUZZ_CHECK(ScanRow == start && direction > 0);
  }

  RestoreRect(ScanRow, 1, 1, 80, RowSave);
  Screen closed = Snapshot();
  for (std::size_t i = 0; i < At(BarRow, 1); ++i) {
    FUZZ_CHECK(closed.chars[i] == original.chars[i]);
    FUZZ_CHECK(closed.attrs[i] == original.attrs[i]);
  }
  return 0;
}
