// Cell operations on the screen shown now: erase, scroll, insert and delete, and the
// repair of wide characters that an edit cut in half.
#include <algorithm>
#include <cstring>

#include "termmodel/Impl.h"

namespace termmodel {

namespace {

// Blanks both halves of the wide character whose right half is at column c.
void FixWideAtBefore(Cell* row, int c) {
  if (c <= 0 || row[c - 1].width != 2) return;
  Color bg = row[c - 1].pen.bg;
  row[c - 1] = Cell{};
  row[c - 1].pen.bg = bg;
  row[c] = row[c - 1];
}

// Rotates the physical rows of the slots of rows [top, top + height) up by `by`
// (the row at top + by comes to top); each row that moves counts as changed.
void RotateSlots(Grid& g, int rows, int top, int height, int by, uint64_t& generation) {
  uint32_t tmp[kMaxRows];
  for (int i = 0; i < height; ++i) tmp[i] = g.map[size_t((g.base + top + i) % rows)];
  for (int i = 0; i < height; ++i) {
    uint32_t& phys = g.map[size_t((g.base + top + i) % rows)];
    phys = tmp[(i + by) % height];
    g.gen[phys] = ++generation;
  }
}

}  // namespace

Cell ScreenModel::Impl::BlankCell() const {
  Cell c;
  c.pen.bg = pen.bg;
  return c;
}

// By doubling copies of the first: several times faster than assigning cells.
void ScreenModel::Impl::FillCells(Cell* dst, int n, const Cell& c) {
  if (n <= 0) return;
  dst[0] = c;
  for (int filled = 1; filled < n;) {
    int k = std::min(filled, n - filled);
    std::memcpy(static_cast<void*>(dst + filled), dst, sizeof(Cell) * size_t(k));
    filled += k;
  }
}

void ScreenModel::Impl::FillBlank(Cell* dst, int n) { FillCells(dst, n, BlankCell()); }

// With the default background an erase up to the row's end only moves its extent: the
// cells become blank when next read or written.
void ScreenModel::Impl::ClearCells(int r, int c0, int c1) {
  c0 = std::max(c0, 0);
  c1 = std::min(c1, cols);
  if (c0 >= c1) return;
  uint32_t phys = PhysRow(r);
  uint16_t& used = g->used[phys];
  Cell* row;
  if (pen.bg.IsDefault()) {
    row = RowPtr(r);
    if (c0 >= used) return;  // blank already
    if (c1 < used) {
      FillBlank(row + c0, c1 - c0);
    } else {
      FillBlank(row + c0, 1);  // the cell the wide-character check below looks at
      used = uint16_t(c0);
    }
  } else {
    row = WriteRow(r, c0, c1);
    FillBlank(row + c0, c1 - c0);
  }
  FixWideAt(row, c0);
  if (c1 < used) FixWideAt(row, c1);
  Touch(r);
}

// Erased rows only forget what they hold (see ClearCells), unless the erase colour is
// not the default.
void ScreenModel::Impl::ClearRows(int r0, int r1) {
  const bool plain = pen.bg.IsDefault();
  for (int r = std::max(r0, 0); r < std::min(r1, rows); ++r) {
    uint32_t phys = PhysRow(r);
    if (plain) {
      g->used[phys] = 0;
    } else {
      FillBlank(RowPtr(r), cols);
      g->used[phys] = g->dirty[phys] = uint16_t(cols);
    }
    Touch(r);
  }
}

// Rows [top, bottom] move up by n; n blank rows come in at the bottom.
void ScreenModel::Impl::ScrollUp(int top, int bottom, int n) {
  int height = bottom - top + 1;
  if (n <= 0 || height <= 0) return;
  n = std::min(n, height);
  if (top == 0 && !g->pushed.empty()) g->pushed.clear();
  if (top == 0 && bottom == rows - 1) {
    g->base = (g->base + n) % rows;  // the ring turns; the old top rows are reused
    moveGeneration = ++generation;
  } else if (n < height) {
    RotateSlots(*g, rows, top, height, n, generation);
  }
  ClearRows(bottom - n + 1, bottom + 1);
}

// Rows [top, bottom] move down by n; n blank rows come in at the top.
void ScreenModel::Impl::ScrollDown(int top, int bottom, int n) {
  int height = bottom - top + 1;
  if (n <= 0 || height <= 0) return;
  n = std::min(n, height);
  if (top == 0 && bottom == rows - 1) {
    g->base = (g->base + rows - n) % rows;
    moveGeneration = ++generation;
  } else if (n < height) {
    RotateSlots(*g, rows, top, height, height - n, generation);
  }
  ClearRows(top, top + n);
}

// ICH: n blanks at the cursor, the rest of the row moves right (what falls off the
// end is lost).
void ScreenModel::Impl::InsertCells(int n) {
  int c = cursor.col;
  n = std::min(n, cols - c);
  if (n <= 0) return;
  Cell* row = WholeRow(cursor.row);
  std::move_backward(row + c, row + cols - n, row + cols);
  FillBlank(row + c, n);
  FixWideAt(row, c);
  FixWideAt(row, c + n);
  FixWideAt(row, cols);  // pushed across the end
  Touch(cursor.row);
}

// DCH: n cells at the cursor go, the rest moves left, blanks come in at the end.
void ScreenModel::Impl::DeleteCells(int n) {
  int c = cursor.col;
  n = std::min(n, cols - c);
  if (n <= 0) return;
  Cell* row = WholeRow(cursor.row);
  // a wide character that loses a half becomes blanks before the cells move
  if (row[c].width == 0) FixWideAtBefore(row, c);
  if (c + n < cols && row[c + n].width == 0) FixWideAtBefore(row, c + n);
  std::move(row + c + n, row + cols, row + c);
  FillBlank(row + cols - n, n);
  Touch(cursor.row);
}

void ScreenModel::Impl::FixRow(int r) {
  Cell* row = ReadyRow(r);
  for (int c = 0; c < cols; ++c) {
    if (row[c].width == 2) {
      if (c + 1 >= cols || row[c + 1].width != 0) {
        row[c] = Cell{};
        row[c].pen.bg = pen.bg;
      } else {
        ++c;
      }
    } else if (row[c].width == 0) {
      row[c] = Cell{};
    }
  }
}

}  // namespace termmodel
