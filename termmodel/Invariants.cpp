// Self-check for the tests and the fuzzer.
#include <string>

#include "termmodel/Impl.h"

namespace termmodel {

namespace {

// Checks that the state of a screen model is consistent and stops at the first rule it finds
// broken. The checks go from the size to the cursor, scroll region and tab stops, then through the
// grids down to single cells. Their order matters: later checks index arrays by sizes that earlier
// ones have confirmed. A failure goes through one helper, which stores the reason if the caller
// gave a place for it and returns false.
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

}  // namespace

bool ScreenModel::CheckInvariants(std::string* why) const {
  const Impl& m = *impl_;
  if (m.rows < 1 || m.rows > kMaxRows || m.cols < 1 || m.cols > kMaxCols)
    return Fail(why, "size out of range");
  const Cursor& c = m.cursor;
  if (c.row < 0 || c.row >= m.rows || c.col < 0 || c.col >= m.cols)
    return Fail(why, "cursor outside the screen");
  if (c.pendingWrap && c.col != m.cols - 1) return Fail(why, "pending wrap off the last column");
  if (m.region.top < 0 || m.region.top >= m.region.bottom || m.region.bottom >= m.rows) {
    // A one-row screen has no room for top < bottom, so its region 0 to 0 is let through.
    if (!(m.rows == 1 && m.region.top == 0 && m.region.bottom == 0))
      return Fail(why, "bad scroll region");
  }
  if (m.tabs.size() != size_t(m.cols)) return Fail(why, "tab stops not one per column");
  for (const Grid& g : m.grids) {
    // Only the second grid may lack cells, and only while it is not shown; its per-row arrays need
    // their full size even then.
    const bool noCells = g.cells.empty() && &g == &m.grids[1] && m.g != &g;
    if ((!noCells && g.cells.size() != size_t(m.rows) * size_t(m.cols)) ||
        g.map.size() != size_t(m.rows) ||
        g.gen.size() != size_t(m.rows) || g.used.size() != size_t(m.rows) ||
        g.dirty.size() != size_t(m.rows) || g.base < 0 ||
        g.base >= m.rows)
      return Fail(why, "grid not of the screen's size");
    std::vector<bool> seen(size_t(m.rows), false);
    for (uint32_t p : g.map) {
      // The range test comes first because seen has m.rows entries. As many values, all in range
      // and none repeated, make a permutation.
      if (p >= uint32_t(m.rows) || seen[p]) return Fail(why, "row map not a permutation");
      seen[p] = true;
    }
    if (g.saved.row < 0 || g.saved.row >= m.rows || g.saved.col < 0 || g.saved.col >= m.cols)
      return Fail(why, "saved cursor outside the screen");
    for (int r = 0; r < m.rows && !noCells; ++r) {
      const Cell* row = &g.cells[size_t(r) * size_t(m.cols)];
      const int used = g.used[size_t(r)], dirty = g.dirty[size_t(r)];
      if (used > dirty || dirty > m.cols) return Fail(why, "row extents out of order");
      // Cells between used and dirty are not checked: they may hold leftovers.
      for (int col = dirty; col < m.cols; ++col)
        if (!(row[col] == Cell{}))
          return Fail(why, "written cell past the row's extent at row " + std::to_string(r) +
                               " col " + std::to_string(col));
      for (int col = 0; col < used; ++col) {
        const Cell& cell = row[col];
        if (cell.nmarks > kMaxMarks) return Fail(why, "too many marks");
        if (cell.width > 2) return Fail(why, "bad width");
        if (cell.width == 2 && (col + 1 >= used || row[col + 1].width != 0))
          return Fail(why, "wide character without its right half at row " +
                               std::to_string(r) + " col " + std::to_string(col));
        if (cell.width == 0 && (col == 0 || row[col - 1].width != 2))
          return Fail(why, "right half without its wide character at row " +
                               std::to_string(r) + " col " + std::to_string(col));
        // Right halves are exempt, as PutGlyph gives them ch 0.
        if (cell.width != 0 && (cell.ch < 0x20 || (cell.ch >= 0x7F && cell.ch < 0xA0)))
          return Fail(why, "control character in a cell");

      }
    }
  }
  return true;
}

}  // namespace termmodel
