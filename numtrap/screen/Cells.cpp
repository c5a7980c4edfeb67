#include "numtrap/screen/CellAccess.h"
#include "numtrap/screen/Screen.h"
#include "platform/pc/Ports.h"

using namespace screen_detail;

namespace {

// In a vertical retrace with this many cells or fewer left, a string is
// written out without further waiting.
constexpr std::size_t StringBurstCells = 144;

// Cells first .. count-1 of a run that starts `base` cells after (row, col).
void WriteRun(std::uint8_t row, std::uint8_t col, std::uint8_t columns, std::uint32_t base,
              std::uint32_t first, std::uint32_t count, std::uint8_t attr,
              const std::uint8_t* chars, std::uint8_t fill) {
  for (std::uint32_t i = first; i < count; ++i)
    PutWord(CellOffset(row, col, columns, base + i), Cell(chars ? chars[i] : fill, attr));
}

// A run of cells, each synchronised; in a vertical retrace the rest goes at
// once when no more than `burst` cells remain.
void WriteSynced(std::uint8_t row, std::uint8_t col, std::uint8_t columns, std::uint32_t base,
                 std::uint32_t count, std::uint8_t attr, const std::uint8_t* chars,
                 std::uint8_t fill, std::uint32_t burst) {
  for (std::uint32_t i = 0; i < count; ++i) {
    bool vertical = WaitForRetrace();
    WriteRun(row, col, columns, base, i, vertical && count - i <= burst ? count : i + 1, attr,
             chars, fill);
    pc::EnableInterrupts();
    if (vertical && count - i <= burst) return;
  }
}

void WriteCells(std::uint8_t row, std::uint8_t col, std::uint8_t columns, std::uint32_t base,
                std::uint32_t count, std::uint8_t attr, const std::uint8_t* chars,
                std::uint8_t fill, std::uint32_t burst) {
  if (SnowCheck) WriteSynced(row, col, columns, base, count, attr, chars, fill, burst);
  else WriteRun(row, col, columns, base, 0, count, attr, chars, fill);
}

// Cell index of (r, c) inside a rectangle: rectangle rows are screen rows.
std::uint32_t RectIndex(std::uint8_t columns, std::uint8_t r, std::uint8_t c) {
  return static_cast<std::uint32_t>(r) * columns + c;
}

}  // namespace

void WriteString(std::uint8_t row, std::uint8_t col, std::uint8_t attr, std::string_view text) {
  const std::uint8_t columns = Columns();
  const auto* chars = reinterpret_cast<const std::uint8_t*>(text.data());
  WriteCells(row, col, columns, 0, static_cast<std::uint32_t>(text.size()), attr, chars, 0,
             StringBurstCells);
}

void FillRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
              std::uint8_t attr, std::uint8_t ch) {
  const std::uint8_t columns = Columns();
  // A vertical retrace lets the rest of the rectangle row go at once.
  for (std::uint8_t r = 0; r < rows; ++r)
    WriteCells(row, col, columns, RectIndex(columns, r, 0), cols, attr, nullptr, ch, cols);
}

void SetAttrRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
                 std::uint8_t attr) {
  const std::uint8_t columns = Columns();
  for (std::uint8_t r = 0; r < rows; ++r)
    for (std::uint8_t c = 0; c < cols; ++c)
      PutByteSynced(static_cast<std::uint16_t>(CellOffset(row, col, columns, RectIndex(columns, r, c)) + 1), attr);
}

void StoreRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
               std::uint8_t* buffer) {
  const std::uint8_t columns = Columns();
  for (std::uint8_t r = 0; r < rows; ++r)
    for (std::uint8_t c = 0; c < cols; ++c) {
      std::uint16_t w = GetWordSynced(CellOffset(row, col, columns, RectIndex(columns, r, c)));
      *buffer++ = static_cast<std::uint8_t>(w);
      *buffer++ = static_cast<std::uint8_t>(w >> 8);
    }
}

void RestoreRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
                 const std::uint8_t* buffer) {
  const std::uint8_t columns = Columns();
  for (std::uint8_t r = 0; r < rows; ++r)
    for (std::uint8_t c = 0; c < cols; ++c) {
      PutWordSynced(CellOffset(row, col, columns, RectIndex(columns, r, c)), Cell(buffer[0], buffer[1]));
      buffer += 2;
    }
}

void ReadCell(std::uint8_t row, std::uint8_t col, std::uint8_t& ch, std::uint8_t& attr) {
  std::uint16_t w = GetWordSynced(CellOffset(row, col, Columns(), 0));
  ch = static_cast<std::uint8_t>(w);
  attr = static_cast<std::uint8_t>(w >> 8);
}
