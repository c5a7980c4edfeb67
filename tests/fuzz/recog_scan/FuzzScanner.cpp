// ScanForNumber over any screen and any sequence of moves. Every result is
// compared with Expect() below, a plain transcription of the recognition
// rules written without the scanner's code: the twelve layouts in their
// order, each at its leftmost place in the row's digit mask, the "300",
// "200/2400" and "400/9600" rejections, the description, the move to the
// next row with a number and the fall-backs at the edges. After every scan:
//   - row, none-found and edge flags, layout, column, number and description
//     are the transcription's;
//   - only the matched cells carry the highlight (their characters kept) and
//     only the bar's columns 1 to 20 change (the classification); every
//     other cell is as it was, the previous highlight gone;
//   - RowText and RowSave hold the row as it was; RowSave put back leaves
//     the screen exactly as it was.
// Input: adapter and move bytes, then the cells: mostly digits and
// separators, now and then a whole fragment ("300", "200/2400", a number)
// so that every rule is met often.
#include <cstring>
#include <string>

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/recognition/Patterns.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/Memory.h"
#include "platform/tsr/sim/SimKit.h"
#include "tests/fuzz/support/FuzzFile.h"
#include "tests/fuzz/support/FuzzPc.h"
#include "tests/support/ScanState.h"

namespace {

constexpr int MaxMoves = 16;
constexpr int Cols = 80;

// --- the rules, transcribed ---------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Layout k as digits ('1') and other characters ('0'): 1 to 9 are full
// numbers with gaps ((k-1) mod 3)+1 and ((k-1) div 3)+1, 10 to 12 seven-digit
// numbers with a gap of k-9.
std::string Layout(int k) {
  if (k <= 9)
    return "111" + std::string(std::size_t((k - 1) % 3 + 1), '0') + "111" +
           std::string(std::size_t((k - 1) / 3 + 1), '0') + "1111";
  return "111" + std::string(std::size_t(k - 9), '0') + "1111";
}

struct Find {
  int layout = 0;  // 0: no number in the row
  int column = 0;  // 1-based
  std::string number, description;
};

Find FindInRow(const std::string& row) {
  std::string mask;
  for (char c : row) mask += IsDigit(c) ? '1' : '0';
  for (int k = 1; k <= 12; ++k) {
    const std::string layout = Layout(k);
    const std::size_t at = mask.find(layout);
    if (at == std::string::npos) continue;
    const std::string text = row.substr(at, layout.size());
    if (text.compare(0, 3, "300") == 0 || text == "200/2400" || text == "400/9600") continue;
    Find f;
    f.layout = k;
    f.column = int(at) + 1;
    std::string digits;
    for (char c : text)
      if (IsDigit(c)) digits += c;
    f.number = k <= 9 ? digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6)
                      : digits.substr(0, 3) + "-" + digits.substr(3);
    std::string rest = row.substr(0, at) + row.substr(at + layout.size());
    const std::size_t first = rest.find_first_not_of(' ');
    rest = first == std::string::npos ? "" : rest.substr(first, rest.find_last_not_of(' ') - first + 1);
    f.description = rest.substr(0, 57);
    return f;
  }
  return {};
}

struct Expected {
  int row = 0;
  bool none = false, edge = false;
  Find find;
};

// rows[r] is screen row r (1 .. bar - 1). Down: the next row below with a
// number; past the last one back to the start (edge), and from row 0 with no
// number at all: none found on the row above the bar. Up: the next row above,
// past the first one back to the start (no edge).
Expected Expect(const std::string* rows, int bar, int start, int direction) {
  Expected e;
  for (int r = start + direction; r >= 1 && r < bar; r += direction) {
    e.find = FindInRow(rows[r]);
    if (e.find.layout) {
      e.row = r;
      return e;
    }
  }
  e.edge = direction > 0;
  if (start == 0) {
    e.row = bar - 1;
    e.none = true;
    e.find = {};
    return e;
  }
  e.row = start;
  e.find = FindInRow(rows[start]);
  return e;
}

// --- the screen ------------------------------------------------------------

void Boot(std::uint8_t choice) {
  static const pc::AdapterDescription* const adapters[] = {
      &pc::VgaColour25Adapter, &pc::VgaColour50Adapter, &pc::CgaAdapter, &pc::MdaAdapter};
  SimKitReset();
  scanstate::ResetScanState(*adapters[choice % 4]);
  ComputeBarRow();
  DefaultAreaCode = "313";
  FuzzLoadCities("NEWYORKCITY");
}

struct Screen {
  std::string chars, attrs;  // row-major, BarRow rows of 80 cells
};

// Display memory read straight, page 0 from offset 0, 80 columns.
Screen Snapshot() {
  Screen s;
  const int cells = BarRow * Cols;
  s.chars.resize(std::size_t(cells));
  s.attrs.resize(std::size_t(cells));
  for (int i = 0; i < cells; ++i) {
    std::uint16_t w = pc::ReadWord(VideoSegment, static_cast<std::uint16_t>(2 * i));
    s.chars[std::size_t(i)] = static_cast<char>(w & 0xFF);
    s.attrs[std::size_t(i)] = static_cast<char>(w >> 8);
  }
  return s;
}

std::size_t At(int row, int col) { return std::size_t(row - 1) * Cols + std::size_t(col - 1); }

// Cell characters: mostly digits and separators; 0xB0 to 0xBF a fragment
// that meets a rule; 0xC0 and up the byte itself (0 and 255 included).
void FillCells(FuzzInput& in, int cells) {
  static const char alphabet[] = "0123456789012345678901234567890123456789 -./() ----   ";
  static const char* const fragments[] = {"300", "300-", "200/2400", "400/9600", "1200/2400/9600",
                                          "(212) 555-1234", "555 1234", "  ", "212 / 555 - 1234"};
  int i = 0;
  while (i < cells) {
    const std::uint8_t b = in.Next();
    const std::uint8_t attr = [&] {
      std::uint8_t a = in.Next();
      return a == HighlightAttr ? std::uint8_t(0x07) : a;  // so that a highlight is always seen
    }();
    std::string text;
    if (b >= 0xB0 && b < 0xC0) text = fragments[(b - 0xB0) % (sizeof fragments / sizeof fragments[0])];
    else if (b >= 0xC0) text = std::string(1, static_cast<char>(in.Next()));
    else text = std::string(1, alphabet[b % (sizeof alphabet - 1)]);
    for (char c : text) {
      if (i >= cells) break;
      pc::WriteWord(VideoSegment, static_cast<std::uint16_t>(2 * i),
                    static_cast<std::uint16_t>(static_cast<std::uint8_t>(c) | attr << 8));
      ++i;
    }
  }
}

// The scan's results against the transcription, and the screen against the
// one before it. Gives the screen as the scan left it.
Screen CheckScan(const Screen& before, const std::string* rows, const Expected& e, int row, bool none,
                 bool edge) {
  Screen now = Snapshot();
  FUZZ_CHECK(row == e.row);
  FUZZ_CHECK(none == e.none);
  FUZZ_CHECK(edge == e.edge);
  FUZZ_CHECK(RowText.View() == rows[row]);
  for (int c = 1; c <= Cols; ++c) {
    FUZZ_CHECK(RowSave[2 * (c - 1)] == static_cast<std::uint8_t>(before.chars[At(row, c)]));
    FUZZ_CHECK(RowSave[2 * (c - 1) + 1] == static_cast<std::uint8_t>(before.attrs[At(row, c)]));
  }
  if (none) {
    FUZZ_CHECK(now.chars == before.chars && now.attrs == before.attrs);
    FUZZ_CHECK(CurrentNumber.View() == std::string(16, ' '));
    std::string mask;  // the search leaves the row's digit mask in Description
    for (char c : rows[row]) mask += IsDigit(c) ? '1' : '0';
    FUZZ_CHECK(Description.View() == mask);
    return now;
  }
  FUZZ_CHECK(PatternNo == e.find.layout);
  FUZZ_CHECK(MatchPos == e.find.column);
  FUZZ_CHECK(CurrentNumber.View() == e.find.number);
  FUZZ_CHECK(Description.View() == e.find.description);

  // highlight on the match only, classification in bar columns 1 to 20
  const std::size_t barFrom = At(BarRow, 1);
  const std::size_t from = At(row, e.find.column), to = from + Layout(e.find.layout).size();
  for (std::size_t i = 0; i < now.chars.size(); ++i) {
    if (i >= barFrom && i < barFrom + 20) continue;
    FUZZ_CHECK(now.chars[i] == before.chars[i]);
    if (i >= from && i < to) FUZZ_CHECK(static_cast<std::uint8_t>(now.attrs[i]) == HighlightAttr);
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
  FillCells(in, (BarRow - 1) * Cols);
  const Screen original = Snapshot();
  std::string rows[256];
  for (int r = 1; r <= BarRow; ++r) rows[r] = original.chars.substr(At(r, 1), Cols);

  bool none = false, edge = false;
  ScanRow = 0;
  Expected e = Expect(rows, BarRow, 0, +1);
  ScanForNumber(false, ScanRow, +1, none, edge);
  Screen bar = CheckScan(original, rows, e, ScanRow, none, edge);
  if (none) return 0;

  for (int i = 0; i < moves; ++i) {
    // the screen as the next scan finds it: the bar's classification is its own
    Screen before = original;
    std::memcpy(&before.chars[At(BarRow, 1)], &bar.chars[At(BarRow, 1)], 20);
    std::memcpy(&before.attrs[At(BarRow, 1)], &bar.attrs[At(BarRow, 1)], 20);
    const std::int16_t direction = (moveBits[i] & 1) ? 1 : -1;
    e = Expect(rows, BarRow, ScanRow, direction);
    bool none2 = true, edge2 = false;
    ScanForNumber(true, ScanRow, direction, none2, edge2);
    bar = CheckScan(before, rows, e, ScanRow, none2, edge2);
  }

  RestoreRect(ScanRow, 1, 1, Cols, RowSave);
  Screen closed = Snapshot();
  for (std::size_t i = 0; i < At(BarRow, 1); ++i) {
    FUZZ_CHECK(closed.chars[i] == original.chars[i]);
    FUZZ_CHECK(closed.attrs[i] == original.attrs[i]);
  }
  return 0;
}
