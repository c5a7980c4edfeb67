/*
 * Turns the bytes of a snapshot into a Snapshot and cuts rows out of it; ok gates the rows, which
 * stay empty without it.
 */
#include "tests/realdos/Snapshot.h"

namespace {
constexpr std::size_t HeaderBytes = 16;
}

Snapshot ParseSnapshot(const std::string& b) {
  Snapshot s;
  if (b.size() < HeaderBytes || b[0] != 'S' || b[1] != 'N') return s;
  auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(b[i]); };
  s.mode = at(2);
  s.cols = at(3);
  s.rows = at(4);
  s.page = at(5);
  s.cursorRow = at(6);
  s.cursorCol = at(7);
  s.cursorStart = at(8);
  s.cursorEnd = at(9);
  // Low byte first: 0x1B then 0x01 gives 0x011B.
  s.key = std::uint16_t(at(10) | at(11) << 8);
  s.cells = b.substr(HeaderBytes);
  // An 80 by 25 screen needs exactly 4,000 bytes of cells.
  s.ok = s.cells.size() == std::size_t(s.rows) * s.cols * 2;
  return s;
}

std::string Snapshot::Chars(int r) const {
  std::string out;
  if (!ok || r < 1 || r > rows) return out;
  // With 80 columns, row 2 starts at byte 160; attributes sit one byte further.
  for (int c = 0; c < cols; ++c) out += cells[std::size_t(((r - 1) * cols + c) * 2)];
  return out;
}

std::string Snapshot::Attrs(int r) const {
  std::string out;
  if (!ok || r < 1 || r > rows) return out;
  for (int c = 0; c < cols; ++c) out += cells[std::size_t(((r - 1) * cols + c) * 2 + 1)];
  return out;
}

std::string ScreenText(const Snapshot& s) {
  std::string out;
  for (int r = 1; r <= s.rows; ++r) out += s.Chars(r) + "|\n";
  return out;
}
