// Construction, reset, resize and the read side of the screen model.
#include "termmodel/ScreenModel.h"

#include <algorithm>

#include "termmodel/Impl.h"

namespace termmodel {

namespace {

// Sets up, resets and resizes the screen state, and answers the host's questions about it. The
// public methods clamp sizes and positions and pass the work to Impl, whose parser fills the
// grids. Each grid finds its rows through a base and a row map, which a resize flattens into plain
// order while it copies the cells. Both grids share the generation counter, so a host can compare
// numbers to learn which rows to redraw.
int ClampRows(int r) { return std::clamp(r, 1, kMaxRows); }
int ClampCols(int c) { return std::clamp(c, 1, kMaxCols); }

}  // namespace

// Sizes come from rows and cols, so those must be set before the call. Without cells, the swap
// with an empty vector also gives the memory back, which clear() would not.
void ScreenModel::Impl::ResetGrid(Grid& grid, bool withCells) {
  if (withCells) grid.cells.assign(size_t(rows) * size_t(cols), Cell{});
  else std::vector<Cell>().swap(grid.cells);
  grid.map.resize(size_t(rows));
  for (int i = 0; i < rows; ++i) grid.map[size_t(i)] = uint32_t(i);
  // The counter goes up once, and all rows get that same new value.
  grid.gen.assign(size_t(rows), ++generation);
  grid.used.assign(size_t(rows), 0);
  grid.dirty.assign(size_t(rows), 0);
  grid.base = 0;
  grid.saved = SavedCursor{};
  grid.pushed.clear();
  grid.kittyFlags = 0;
  grid.kittyDepth = 0;
}

// Gives a grid its cells when first needed and does nothing if it has them. The map is filled by
// index, so it must already have one entry per row; ResetGrid and ResizeTo see to that even for a
// grid without cells.
void ScreenModel::Impl::EnsureCells(Grid& grid) {
  if (!grid.cells.empty()) return;
  grid.cells.assign(size_t(rows) * size_t(cols), Cell{});
  for (int i = 0; i < rows; ++i) grid.map[size_t(i)] = uint32_t(i);
  grid.used.assign(size_t(rows), 0);
  grid.dirty.assign(size_t(rows), 0);
  grid.base = 0;
}

void ScreenModel::Impl::ResetAll(int r, int c) {
  rows = ClampRows(r);
  cols = ClampCols(c);
  ResetGrid(grids[0], true);
  ResetGrid(grids[1], false);
  g = &grids[0];
  cursor = Cursor{};
  pen = Pen{};
  charsets = Charsets{};
  modes = Modes{};
  region = ScrollRegion{0, rows - 1};
  tabs.assign(size_t(cols), 0);
  // With 80 columns the stops are 8, 16 and so on to 72; column 0 gets none.
  for (int i = 8; i < cols; i += 8) tabs[size_t(i)] = 1;
  // The counter goes on rising over a reset instead of starting again, so a number the host kept
  // from before is lower than that of every row now.
  moveGeneration = ++generation;
  lastPrinted = 0;
  titleDepth = iconDepth = 0;
  modeSaved = 0;
  state = State::Ground;
  // A half-read character is dropped silently here, whereas Utf8Flush would print U+FFFD on the
  // fresh screen.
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
  // Only the shown screen loses its saved cursor; the other one keeps its own.
  g->saved = SavedCursor{};
}

namespace {

constexpr size_t kMaxPushedRows = kMaxRows;

// Takes a row as seen on the screen to its cells. The slot wraps round: with 5 rows and base 3,
// row 4 gives 7, then slot 2, and the map names the physical row. One subtraction is enough
// because base and r are both below fromRows.
const Cell* OldRow(const Grid& old, int fromRows, int fromCols, int r) {
  int slot = old.base + r;
  if (slot >= fromRows) slot -= fromRows;
  return &old.cells[size_t(old.map[size_t(slot)]) * size_t(fromCols)];
}

// Builds a grid of the new size: the rows in `back` first, then the old rows from
// `first` on, each cut or padded to the new width.
void CopyGrid(int fromRows, int fromCols, const Grid& old, Grid& grid, int first,
              const std::vector<std::vector<Cell>>& back, int newRows, int newCols) {
  std::vector<Cell> cells(size_t(newRows) * size_t(newCols), Cell{});
  int r = 0;
  for (const std::vector<Cell>& row : back) {
    // A pushed row may be shorter than the new width, having lost its blanks, or longer, if the
    // screen was wider then.
    size_t keep = std::min(row.size(), size_t(newCols));
    std::copy(row.begin(), row.begin() + long(keep), &cells[size_t(r++) * size_t(newCols)]);
  }
  int keepCols = std::min(fromCols, newCols);
  for (int from = first; r < newRows && from < fromRows; ++r, ++from) {
    const Cell* src = OldRow(old, fromRows, fromCols, from);
    std::copy(src, src + keepCols, &cells[size_t(r) * size_t(newCols)]);
  }
  grid.cells.swap(cells);
  grid.map.resize(size_t(newRows));
  for (int i = 0; i < newRows; ++i) grid.map[size_t(i)] = uint32_t(i);
  grid.base = 0;
}

bool RowBlank(const Grid& grid, int rows, int cols, int r) {
  const Cell* c = OldRow(grid, rows, cols, r);
  for (int i = 0; i < cols; ++i)
    if (!(c[i] == Cell{})) return false;
  return true;
}

// The shown grid's top `count` rows go onto its stack of pushed rows, without their
// trailing blanks (a grow pads them again).
void PushRows(Grid& grid, int rows, int cols, int count) {
  for (int r = 0; r < count; ++r) {
    const Cell* src = OldRow(grid, rows, cols, r);
    // No text lies past used, so the search for trailing blanks starts there. The index is the
    // same physical row that OldRow finds.
    int end = std::min(cols, int(grid.used[grid.map[size_t((grid.base + r) % rows)]]));
    while (end > 0 && src[end - 1] == Cell{}) --end;
    grid.pushed.emplace_back(src, src + end);
  }
  // Over the limit, the oldest rows go first.
  if (grid.pushed.size() > kMaxPushedRows)
    grid.pushed.erase(grid.pushed.begin(),
                      grid.pushed.begin() + long(grid.pushed.size() - kMaxPushedRows));
}

// The latest `count` pushed rows, oldest first, taken off the stack.
std::vector<std::vector<Cell>> PopRows(Grid& grid, int count) {
  // The caller must not ask for more rows than are stored; ResizeTo takes the smaller of the two
  // numbers.
  auto from = grid.pushed.end() - count;
  std::vector<std::vector<Cell>> back(std::make_move_iterator(from),
                                      std::make_move_iterator(grid.pushed.end()));
  grid.pushed.erase(from, grid.pushed.end());
  return back;
}

}  // namespace

void ScreenModel::Impl::ResizeTo(int r, int c) {
  int oldRows = rows, oldCols = cols;
  if (r == oldRows && c == oldCols) return;
  for (Grid& grid : grids)  // every cell as it reads, before cells are copied
    if (!grid.cells.empty())
      for (int p = 0; p < oldRows; ++p) ReadyRow(grid, uint32_t(p));
  // Shrinking: drop blank rows below the cursor first, then push rows off the top,
  // so that the cursor's row stays on the screen (as xterm and tmux do). Growing:
  // rows pushed off earlier come back on top.
  int first = 0, restored = 0;
  // From 24 rows to 20 with the cursor in row 22 and row 23 blank: row 23 is dropped, excess falls
  // from 4 to 3, and three rows are pushed off the top. The cursor then lands in row 19, the last.
  if (r < oldRows) {
    int excess = oldRows - r;
    int bottom = oldRows - 1;
    while (excess > 0 && bottom > cursor.row && RowBlank(*g, oldRows, oldCols, bottom)) {
      --bottom;
      --excess;
    }
    first = excess;
  } else {
    // Growing by 4 with 3 rows pushed brings back 3 and leaves one blank row at the bottom. If
    // only the width changes, this is 0.
    restored = std::min(r - oldRows, int(g->pushed.size()));
  }
  for (int i = 0; i < 2; ++i) {
    Grid& grid = grids[i];
    const bool shown = &grid == g;  // the screen not shown keeps its top rows
    const int from = shown ? first : 0;
    const int down = shown ? restored : 0;
    if (grid.cells.empty()) {  // an alternate screen never used stays without cells
      grid.map.resize(size_t(r));
      for (int k = 0; k < r; ++k) grid.map[size_t(k)] = uint32_t(k);
      grid.base = 0;
    } else {
      // The push must come before the swap below, while the grid still holds its old cells and
      // map.
      if (from > 0) PushRows(grid, oldRows, oldCols, from);
      std::vector<std::vector<Cell>> back = PopRows(grid, down);
      Grid old;
      old.cells.swap(grid.cells);
      old.map.swap(grid.map);
      old.base = grid.base;
      CopyGrid(oldRows, oldCols, old, grid, from, back, r, c);
    }
    // This is the value the counter takes after the loop, so both grids get the same one.
    grid.gen.assign(size_t(r), generation + 1);
    // Full width is a valid extent whatever was copied; a smaller one would have to be proved by
    // looking at the cells.
    grid.used.assign(size_t(r), uint16_t(c));
    grid.dirty.assign(size_t(r), uint16_t(c));
    const int shift = grid.saved.valid ? down - from : -from;  // a saved cursor follows its row
    grid.saved.row = std::clamp(grid.saved.row + shift, 0, r - 1);
    grid.saved.col = std::min(grid.saved.col, c - 1);
    grid.saved.pendingWrap = false;
  }
  // The new size is stored only now, as the steps above read the grids by the old one.
  rows = r;
  cols = c;
  moveGeneration = ++generation;
  for (int i = 0; i < 2; ++i) {
    if (grids[i].cells.empty()) continue;
    // FixRow takes no grid and works on g, so g is lent to each grid in turn and then put back.
    // The rows need it because a narrower width can cut a wide character in two.
    Grid* keep = g;
    g = &grids[i];
    for (int row = 0; row < rows; ++row) FixRow(row);
    g = keep;
  }
  cursor.row = std::clamp(cursor.row - first + restored, 0, rows - 1);
  // A pending wrap is valid only in the last column, and a wider screen would leave the cursor
  // short of it.
  if (cursor.col >= cols || cursor.pendingWrap) cursor.pendingWrap = false;
  cursor.col = std::min(cursor.col, cols - 1);
  region = ScrollRegion{0, rows - 1};
  size_t oldTabs = tabs.size();
  tabs.resize(size_t(cols), 0);
  // Stops in the columns kept stay as the child set them; new columns get the default ones, so 80
  // to 100 adds 80, 88 and 96.
  for (size_t i = oldTabs; i < tabs.size(); ++i) tabs[i] = (i % 8 == 0 && i > 0) ? 1 : 0;
}

ScreenModel::ScreenModel(int rows, int cols) : impl_(std::make_unique<Impl>()) {
  impl_->ResetAll(rows, cols);
}
// Defaulted here, where Impl is a complete type, as unique_ptr needs to delete it.
ScreenModel::~ScreenModel() = default;
// A model moved from has no Impl left, so it must be assigned to before it is used again.
ScreenModel::ScreenModel(ScreenModel&&) noexcept = default;
ScreenModel& ScreenModel::operator=(ScreenModel&&) noexcept = default;

void ScreenModel::Reset(int rows, int cols) { impl_->ResetAll(rows, cols); }

void ScreenModel::Feed(const char* bytes, size_t n) {
  if (bytes == nullptr || n == 0) return;
  impl_->Feed(reinterpret_cast<const uint8_t*>(bytes), n);
}

// The clamped size is applied in any case; false tells the caller that it differs from the one
// asked for, as with 0 rows, which become 1.
bool ScreenModel::Resize(int rows, int cols) {
  int r = ClampRows(rows), c = ClampCols(cols);
  impl_->ResizeTo(r, c);
  return r == rows && c == cols;
}

int ScreenModel::Rows() const { return impl_->rows; }
int ScreenModel::Cols() const { return impl_->cols; }

const Cell* ScreenModel::Row(int row) const {
  return impl_->ReadyRow(std::clamp(row, 0, impl_->rows - 1));
}

const Cell& ScreenModel::At(int row, int col) const {
  return Row(row)[std::clamp(col, 0, impl_->cols - 1)];
}

Cursor ScreenModel::GetCursor() const { return impl_->cursor; }
const Modes& ScreenModel::GetModes() const { return impl_->modes; }
int ScreenModel::KittyStackDepth() const { return impl_->g->kittyDepth; }

KittyKeyStack ScreenModel::KittyKeys(bool alternate) const {
  const Impl& m = *impl_;
  const Grid& grid = m.grids[alternate ? 1 : 0];
  KittyKeyStack k;
  // The shown screen's flags live in modes, the other's in its grid.
  k.flags = &grid == m.g ? m.modes.kittyKeyFlags : grid.kittyFlags;
  k.depth = grid.kittyDepth;
  // A push stores the flags it replaces, so the bottom entry holds those from before the oldest
  // push still kept. Pushing 1 and then 5 over 0 leaves 0 and 1 stacked, flags 5 and bottom 0.
  k.bottom = k.depth > 0 ? grid.kittyStack[0] : k.flags;
  return k;
}

TitleStackDepth ScreenModel::TitlesPushed() const { return {impl_->titleDepth, impl_->iconDepth}; }

bool ScreenModel::InString() const { return impl_->state == State::String; }
const Pen& ScreenModel::GetPen() const { return impl_->pen; }
Charsets ScreenModel::GetCharsets() const { return impl_->charsets; }
ScrollRegion ScreenModel::GetScrollRegion() const { return impl_->region; }
SavedCursor ScreenModel::GetSavedCursor() const { return impl_->g->saved; }

bool ScreenModel::IsTabStop(int col) const {
  return col >= 0 && col < impl_->cols && impl_->tabs[size_t(col)] != 0;
}

bool ScreenModel::InGround() const {
  // The state stays Ground in the middle of a UTF-8 character, so the bytes still due are checked
  // too.
  return impl_->state == State::Ground && impl_->utf8Need == 0;
}

uint64_t ScreenModel::Generation() const { return impl_->generation; }
uint64_t ScreenModel::KeyReportingUndone() const { return impl_->keyReportingUndone; }

uint64_t ScreenModel::RowGeneration(int row) const {
  uint32_t phys = impl_->PhysRow(std::clamp(row, 0, impl_->rows - 1));
  // A reset or resize raises moveGeneration and so makes every row count as changed, whatever its
  // own number.
  return std::max(impl_->g->gen[phys], impl_->moveGeneration);
}

}  // namespace termmodel
