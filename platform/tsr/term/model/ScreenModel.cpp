// Construction, reset, resize and the read side of the screen model.
#include "platform/tsr/term/model/ScreenModel.h"

#include <algorithm>

#include "platform/tsr/term/model/Impl.h"

namespace termmodel {

namespace {

// At least one row and one column, so rows - 1 and cols - 1 are valid indexes throughout the
// model.
int ClampRows(int r) { return std::clamp(r, 1, kMaxRows); }
int ClampCols(int c) { return std::clamp(c, 1, kMaxCols); }

}  // namespace

// Row r of the screen is found through map at base + r, wrapped at rows, and map names the row's
// place in cells. Here the order starts out plain, with base 0. rows and cols must be set
// beforehand.
void ScreenModel::Impl::ResetGrid(Grid& grid) {
  grid.cells.assign(size_t(rows) * size_t(cols), Cell{});
  grid.map.resize(size_t(rows));
  for (int i = 0; i < rows; ++i) grid.map[size_t(i)] = uint32_t(i);
  grid.gen.assign(size_t(rows), ++generation);
  grid.base = 0;
  grid.saved = SavedCursor{};
}

void ScreenModel::Impl::ResetAll(int r, int c) {
  rows = ClampRows(r);
  cols = ClampCols(c);
  ResetGrid(grids[0]);
  ResetGrid(grids[1]);
  g = &grids[0];
  cursor = Cursor{};
  pen = Pen{};
  charsets = Charsets{};
  modes = Modes{};
  region = ScrollRegion{0, rows - 1};
  tabs.assign(size_t(cols), 0);
  // Stops stand at columns 8, 16, 24 and so on, counted from 0; 80 columns get nine, the last at
  // 72.
  for (int i = 8; i < cols; i += 8) tabs[size_t(i)] = 1;
  moveGeneration = ++generation;
  lastPrinted = 0;
  kittyDepth = 0;
  state = State::Ground;
  utf8Need = 0;
}

// DECSTR: modes and pen back to defaults, screen and position kept.
void ScreenModel::Impl::SoftReset() {
  cursor.visible = true;
  cursor.pendingWrap = false;
  modes.insert = false;
  modes.origin = false;
  modes.autowrap = true;
  modes.appCursorKeys = false;
  modes.appKeypad = false;
  pen = Pen{};
  charsets = Charsets{};
  region = ScrollRegion{0, rows - 1};
  // Only the shown grid forgets its saved cursor. Mouse, paste and kitty key settings are also
  // left alone.
  g->saved = SavedCursor{};
}

namespace {

// Copies the kept part of a grid into a new size. Rows are taken from `first` on.
void CopyGrid(int fromRows, int fromCols, const Grid& old, Grid& grid, int first, int newRows,
              int newCols) {
  std::vector<Cell> cells(size_t(newRows) * size_t(newCols), Cell{});
  // A narrower screen cuts rows at the right; a wider one leaves the added columns as default
  // cells.
  int keepCols = std::min(fromCols, newCols);
  for (int r = 0; r < newRows && first + r < fromRows; ++r) {
    int slot = old.base + first + r;
    // One subtraction is enough while base and the row are both below fromRows: in 24 rows, base
    // 20 and row 10 give slot 6.
    if (slot >= fromRows) slot -= fromRows;
    const Cell* src = &old.cells[size_t(old.map[size_t(slot)]) * size_t(fromCols)];
    std::copy(src, src + keepCols, &cells[size_t(r) * size_t(newCols)]);
  }
  grid.cells.swap(cells);
  grid.map.resize(size_t(newRows));
  for (int i = 0; i < newRows; ++i) grid.map[size_t(i)] = uint32_t(i);
  grid.base = 0;
}

bool RowBlank(const Grid& grid, int rows, int cols, int r) {
  int slot = grid.base + r;
  if (slot >= rows) slot -= rows;
  const Cell* c = &grid.cells[size_t(grid.map[size_t(slot)]) * size_t(cols)];
  // Compares whole cells with the default, so a row counts as blank only if nothing at all in it
  // differs.
  for (int i = 0; i < cols; ++i)
    if (!(c[i] == Cell{})) return false;
  return true;
}

}  // namespace

void ScreenModel::Impl::ResizeTo(int r, int c) {
  int oldRows = rows, oldCols = cols;
  if (r == oldRows && c == oldCols) return;
  // Shrinking: drop blank rows below the cursor first, then rows from the top,
  // so that the cursor's row stays on the screen (as xterm and tmux do).
  int first = 0;
  if (r < oldRows) {
    // From 24 rows to 20 with the cursor on row 22 and row 23 blank, excess starts at 4, row 23
    // takes it to 3, and the cursor stops the loop. Three rows then go from the top and the cursor
    // lands on row 19.
    int excess = oldRows - r;
    int bottom = oldRows - 1;
    while (excess > 0 && bottom > cursor.row && RowBlank(*g, oldRows, oldCols, bottom)) {
      --bottom;
      --excess;
    }
    first = excess;
  }
  for (int i = 0; i < 2; ++i) {
    Grid& grid = grids[i];
    // the screen not shown keeps its top rows
    int from = (&grid == g) ? first : 0;
    Grid old;
    // Swapping moves the old cells out without copying them, and CopyGrid builds the new ones from
    // there.
    old.cells.swap(grid.cells);
    old.map.swap(grid.map);
    old.base = grid.base;
    CopyGrid(oldRows, oldCols, old, grid, from, r, c);
    // The same number that generation reaches just below, once both grids are done.
    grid.gen.assign(size_t(r), generation + 1);
    // Follows the text: the saved row moves up by as many rows as were taken from the top.
    grid.saved.row = std::clamp(grid.saved.row - from, 0, r - 1);
    grid.saved.col = std::min(grid.saved.col, c - 1);
    grid.saved.pendingWrap = false;
  }
  rows = r;
  cols = c;
  moveGeneration = ++generation;
  for (int i = 0; i < 2; ++i) {
    Grid* keep = g;
    g = &grids[i];
    // FixRow takes just a row number, so g points at each grid in turn and is put back afterwards.
    // The new rows and cols must already be set.
    for (int row = 0; row < rows; ++row) FixRow(row);
    g = keep;
  }
  cursor.row = std::clamp(cursor.row - first, 0, rows - 1);
  if (cursor.col >= cols || cursor.pendingWrap) cursor.pendingWrap = false;
  cursor.col = std::min(cursor.col, cols - 1);
  // The old margins may lie outside the new size, so the region covers the full screen again.
  region = ScrollRegion{0, rows - 1};
  size_t oldTabs = tabs.size();
  tabs.resize(size_t(cols), 0);
  // Stops in surviving columns stay as the program set them. Growing from 80 to 100 columns adds
  // 80, 88 and 96.
  for (size_t i = oldTabs; i < tabs.size(); ++i) tabs[i] = (i % 8 == 0 && i > 0) ? 1 : 0;
}

ScreenModel::ScreenModel(int rows, int cols) : impl_(std::make_unique<Impl>()) {
  impl_->ResetAll(rows, cols);
}
ScreenModel::~ScreenModel() = default;
ScreenModel::ScreenModel(ScreenModel&&) noexcept = default;
ScreenModel& ScreenModel::operator=(ScreenModel&&) noexcept = default;

void ScreenModel::Reset(int rows, int cols) { impl_->ResetAll(rows, cols); }

void ScreenModel::Feed(const char* bytes, size_t n) {
  if (bytes == nullptr || n == 0) return;
  impl_->Feed(reinterpret_cast<const uint8_t*>(bytes), n);
}

bool ScreenModel::Resize(int rows, int cols) {
  int r = ClampRows(rows), c = ClampCols(cols);
  impl_->ResizeTo(r, c);
  // False means the size was clamped, yet the clamped size is in force: asking for 0 rows gives 1
  // row and false.
  return r == rows && c == cols;
}

int ScreenModel::Rows() const { return impl_->rows; }
int ScreenModel::Cols() const { return impl_->cols; }

const Cell* ScreenModel::Row(int row) const {
  return impl_->RowPtr(std::clamp(row, 0, impl_->rows - 1));
}

const Cell& ScreenModel::At(int row, int col) const {
  return Row(row)[std::clamp(col, 0, impl_->cols - 1)];
}

Cursor ScreenModel::GetCursor() const { return impl_->cursor; }
const Modes& ScreenModel::GetModes() const { return impl_->modes; }
const Pen& ScreenModel::GetPen() const { return impl_->pen; }
Charsets ScreenModel::GetCharsets() const { return impl_->charsets; }
ScrollRegion ScreenModel::GetScrollRegion() const { return impl_->region; }
SavedCursor ScreenModel::GetSavedCursor() const { return impl_->g->saved; }

bool ScreenModel::IsTabStop(int col) const {
  return col >= 0 && col < impl_->cols && impl_->tabs[size_t(col)] != 0;
}

bool ScreenModel::InGround() const {
  // A character with UTF-8 bytes still to come also counts as unfinished, even though the state is
  // Ground.
  return impl_->state == State::Ground && impl_->utf8Need == 0;
}

uint64_t ScreenModel::Generation() const { return impl_->generation; }

uint64_t ScreenModel::RowGeneration(int row) const {
  uint32_t phys = impl_->PhysRow(std::clamp(row, 0, impl_->rows - 1));
  // gen is kept by physical row, so it does not show that a row changed place on the screen.
  // Taking the larger of the two makes each row look changed after a reset or resize.
  return std::max(impl_->g->gen[phys], impl_->moveGeneration);
}

}  // namespace termmodel
