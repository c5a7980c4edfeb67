// The model as a byte stream that rebuilds it: cells as SGR and UTF-8 text at
// absolute positions, then cursor, pen, charsets and modes.
#include <algorithm>
#include <string>

#include "termmodel/Impl.h"
#include "common/charset/Utf8.h"

namespace termmodel {

using Impl = ScreenModel::Impl;

namespace {

void Num(std::string& out, int n) { out += std::to_string(n); }

// base is 3 (foreground), 4 (background) or 5 (underline colour, written as 58).
void AppendColor(std::string& out, int base, Color c) {
  switch (c.Form()) {
    case ColorForm::Default: return;
    case ColorForm::Index16:
      out += ';';
      if (base == 5) {
        out += "58:5:";
        Num(out, c.Index());
      } else {
        Num(out, c.Index() < 8 ? base * 10 + c.Index() : (base + 6) * 10 + c.Index() - 8);
      }
      return;
    case ColorForm::Index256:
      out += ';';
      Num(out, base * 10 + 8);
      out += base == 5 ? ":5:" : ";5;";
      Num(out, c.Index());
      return;
    case ColorForm::Rgb:
      out += ';';
      Num(out, base * 10 + 8);
      out += base == 5 ? ":2::" : ";2;";
      Num(out, c.Red());
      out += base == 5 ? ':' : ';';
      Num(out, c.Green());
      out += base == 5 ? ':' : ';';
      Num(out, c.Blue());
      return;
  }
}

void AppendSgr(std::string& out, const Pen& pen) {
  out += "\x1b[0";
  struct Flag {
    uint16_t bit;
    const char* code;
  };
  static constexpr Flag kFlags[] = {{kBold, ";1"},    {kDim, ";2"},       {kItalic, ";3"},
                                    {kBlink, ";5"},   {kReverse, ";7"},   {kInvisible, ";8"},
                                    {kStrike, ";9"},  {kOverline, ";53"}};
  for (const Flag& f : kFlags)
    if (pen.attrs & f.bit) out += f.code;
  Underline u = UnderlineOf(pen.attrs);
  if (u == Underline::Single) {
    out += ";4";
  } else if (u != Underline::None) {
    out += ";4:";
    Num(out, int(u));
  }
  AppendColor(out, 3, pen.fg);
  AppendColor(out, 4, pen.bg);
  AppendColor(out, 5, pen.ul);
  out += 'm';
}

void AppendCup(std::string& out, int row, int col) {
  out += "\x1b[";
  Num(out, row + 1);
  out += ';';
  Num(out, col + 1);
  out += 'H';
}

void AppendGlyph(std::string& out, const Cell& c) {
  AppendUtf8(out, c.ch);
  for (int i = 0; i < c.nmarks && i < kMaxMarks; ++i) AppendUtf8(out, c.marks[i]);
}

// Cells [c0, c1) of one row, from (row, c0); the pen in *cur is the terminal's.
void AppendCells(std::string& out, const Cell* cells, int row, int c0, int c1, int cols,
                 Pen* cur, bool skipTrailingBlanks) {
  if (c0 > 0 && cells[c0].width == 0) --c0;  // the right half of a wide character
  if (skipTrailingBlanks) {
    while (c1 > c0 && cells[c1 - 1] == Cell{}) --c1;
    if (c1 == c0) return;
  }
  AppendCup(out, row, c0);
  for (int c = c0; c < c1 && c < cols; ++c) {
    const Cell& cell = cells[c];
    if (cell.width == 0) continue;
    if (!(cell.pen == *cur)) {
      AppendSgr(out, cell.pen);
      *cur = cell.pen;
    }
    AppendGlyph(out, cell);
  }
}

// A row with every cell as it reads (erased cells are made blank on the way: the
// model is logically unchanged).
const Cell* GridRow(const Impl& m, const Grid& g, int r) {
  int slot = g.base + r;
  if (slot >= m.rows) slot -= m.rows;
  return const_cast<Impl&>(m).ReadyRow(const_cast<Grid&>(g), g.map[size_t(slot)]);
}

char CharsetFinal(Charset cs) {
  switch (cs) {
    case Charset::DecSpecial: return '0';
    case Charset::Uk: return 'A';
    case Charset::Ascii: break;
  }
  return 'B';
}

// A neutral terminal: plain pen, ASCII, no insert, no origin, autowrap, full region.
constexpr const char* kNeutral = "\x1b[0m\x1b(B\x1b)B\x0f\x1b[4l\x1b[?6l\x1b[?7h";

// Puts the cursor at (row, col) as it would be with or without a pending wrap. A
// pending wrap is rebuilt by writing the last column's character again. CUP rows
// count from top: the region's top with origin mode on (already set), else 0.
void AppendPosition(std::string& out, const Impl& m, const Grid& g, int row, int col,
                    bool pendingWrap, int top) {
  int rel = row - top;
  if (!pendingWrap) {
    AppendCup(out, rel, col);
    return;
  }
  const Cell* cells = GridRow(m, g, row);
  int c = m.cols - 1;
  if (cells[c].width == 0 && c > 0) --c;
  AppendCup(out, rel, c);
  AppendSgr(out, cells[c].pen);
  AppendGlyph(out, cells[c]);
}

void AppendCharsets(std::string& out, const Charsets& cs) {
  out += "\x1b(";
  out += CharsetFinal(cs.g0);
  out += "\x1b)";
  out += CharsetFinal(cs.g1);
  out += cs.gl ? '\x0e' : '\x0f';
}

void AppendPrivate(std::string& out, int mode, bool on) {
  out += "\x1b[?";
  Num(out, mode);
  out += on ? 'h' : 'l';
}

void AppendRegion(std::string& out, const Impl& m) {
  out += "\x1b[";
  Num(out, m.region.top + 1);
  out += ';';
  Num(out, m.region.bottom + 1);
  out += 'r';
}

// The saved cursor of a grid, rebuilt through DECSC. The region must be the full
// screen, so that with origin mode on any row can be reached.
void AppendSaved(std::string& out, const Impl& m, const Grid& g) {
  const SavedCursor& s = g.saved;
  if (!s.valid) return;
  out += kNeutral;
  if (s.origin) AppendPrivate(out, 6, true);
  AppendPosition(out, m, g, s.row, s.col, s.pendingWrap, 0);
  AppendCharsets(out, s.charsets);
  AppendSgr(out, s.pen);
  out += "\x1b" "7";
}

bool OutsideRegion(const Impl& m, int row) { return row < m.region.top || row > m.region.bottom; }

// With origin mode on, CUP and DECSTBM keep the cursor inside the region and
// vertical motion cannot leave it; only DECRC puts the cursor outside. The grid
// whose saved cursor does that, on the cursor's side of the region, or null.
const Grid* RestoreSource(const Impl& m) {
  auto fits = [&m](const Grid& g) {
    const SavedCursor& s = g.saved;
    return s.valid && s.origin && OutsideRegion(m, s.row) &&
           (s.row < m.region.top) == (m.cursor.row < m.region.top);
  };
  const Grid& other = m.g == &m.grids[0] ? m.grids[1] : m.grids[0];
  if (fits(*m.g)) return m.g;
  if (fits(other)) return &other;
  return nullptr;
}

// From a restored cursor on the same side of the region: row by CUU/CUD (which
// stay outside there), column by CHA, then the pending wrap, charsets and pen.
void AppendFromRestored(std::string& out, const Impl& m, int fromRow) {
  int d = m.cursor.row - fromRow;
  if (d != 0) {
    out += "\x1b[";
    Num(out, d < 0 ? -d : d);
    out += d < 0 ? 'A' : 'B';
  }
  int col = m.cursor.col;
  const Cell* cells = GridRow(m, *m.g, m.cursor.row);
  if (m.cursor.pendingWrap) {
    col = m.cols - 1;
    if (cells[col].width == 0 && col > 0) --col;
  }
  out += "\x1b[";
  Num(out, col + 1);
  out += 'G';
  if (m.cursor.pendingWrap) {
    out += "\x1b(B\x1b)B\x0f\x1b[4l";
    AppendSgr(out, cells[col].pen);
    AppendGlyph(out, cells[col]);
  }
}

// The cursor with origin mode on, outside the region (the region in place).
// Without a saved cursor that leads there, one is made on the screen shown.
void AppendOutsideCursor(std::string& out, const Impl& m) {
  const Grid* src = RestoreSource(m);
  if (!src) {
    out += "\x1b[r\x1b[?6h";
    AppendPosition(out, m, *m.g, m.cursor.row, m.cursor.col, m.cursor.pendingWrap, 0);
    AppendCharsets(out, m.charsets);
    AppendSgr(out, m.pen);
    out += "\x1b" "7";
    AppendRegion(out, m);
    out += "\x1b" "8";
    return;
  }
  bool otherScreen = src != m.g;
  if (otherScreen) AppendPrivate(out, 47, src == &m.grids[1]);
  out += "\x1b" "8";
  if (otherScreen) AppendPrivate(out, 47, m.g == &m.grids[1]);
  AppendFromRestored(out, m, src->saved.row);
  AppendCharsets(out, m.charsets);
  AppendSgr(out, m.pen);
}

void AppendCursor(std::string& out, const Impl& m) {
  if (m.modes.origin && OutsideRegion(m, m.cursor.row)) {
    AppendOutsideCursor(out, m);
    return;
  }
  if (m.modes.origin) AppendPrivate(out, 6, true);
  AppendPosition(out, m, *m.g, m.cursor.row, m.cursor.col, m.cursor.pendingWrap,
                 m.modes.origin ? m.region.top : 0);
  AppendCharsets(out, m.charsets);
  AppendSgr(out, m.pen);
}

void AppendKittyFlags(std::string& out, uint8_t flags) {
  if (!flags) return;
  out += "\x1b[=";
  Num(out, flags);
  out += ";1u";
}

void AppendGrid(std::string& out, const Impl& m, const Grid& g) {
  out += kNeutral;
  out += "\x1b[2J";
  Pen cur;
  for (int r = 0; r < m.rows; ++r) AppendCells(out, GridRow(m, g, r), r, 0, m.cols, m.cols, &cur, true);
}

bool GridBlank(const Impl& m, const Grid& g) {
  if (g.saved.valid) return false;
  if (g.cells.empty()) return true;
  for (int r = 0; r < m.rows; ++r) {
    const Cell* row = GridRow(m, g, r);
    for (int c = 0; c < m.cols; ++c)
      if (!(row[c] == Cell{})) return false;
  }
  return true;
}

}  // namespace

void Impl::AppendState(std::string& out) const {
  out += kNeutral;
  AppendRegion(out, *this);
  AppendCursor(out, *this);
  if (modes.insert) out += "\x1b[4h";
  out += modes.newline ? "\x1b[20h" : "\x1b[20l";
  if (!modes.autowrap) AppendPrivate(out, 7, false);
  AppendPrivate(out, 1, modes.appCursorKeys);
  out += modes.appKeypad ? "\x1b=" : "\x1b>";
  AppendPrivate(out, 5, modes.reverseVideo);
  AppendPrivate(out, 25, cursor.visible);
  if (modes.cursorBlink) AppendPrivate(out, 12, true);
  if (modes.cursorStyle) {
    out += "\x1b[";
    Num(out, modes.cursorStyle);
    out += " q";
  }
  if (modes.bracketedPaste) AppendPrivate(out, 2004, true);
  if (modes.focusEvents) AppendPrivate(out, 1004, true);
  if (modes.mouse != MouseMode::None) AppendPrivate(out, int(modes.mouse), true);
  if (modes.mouseEncoding != MouseEncoding::Default)
    AppendPrivate(out, int(modes.mouseEncoding), true);
  if (modes.modifyOtherKeys) {
    out += "\x1b[>4;";
    Num(out, modes.modifyOtherKeys);
    out += 'm';
  }
  AppendKittyFlags(out, modes.kittyKeyFlags);
}

std::string ScreenModel::SerializeState() const {
  std::string out;
  impl_->AppendState(out);
  return out;
}

std::string ScreenModel::SerializeCells(int top, int left, int rows, int cols) const {
  const Impl& m = *impl_;
  std::string out = kNeutral;
  int r0 = std::max(top, 0), r1 = std::min(top + std::max(rows, 0), m.rows);
  int c0 = std::max(left, 0), c1 = std::min(left + std::max(cols, 0), m.cols);
  Pen cur;
  if (c0 < c1) {
    for (int r = r0; r < r1; ++r) AppendCells(out, GridRow(m, *m.g, r), r, c0, c1, m.cols, &cur, false);
  }
  return out;
}

std::string ScreenModel::SerializeRegion(int top, int left, int rows, int cols) const {
  std::string out = SerializeCells(top, left, rows, cols);
  impl_->AppendState(out);
  return out;
}

std::string ScreenModel::SerializeScreen() const {
  const Impl& m = *impl_;
  std::string out = kNeutral;
  out += "\x1b[r\x1b[?47l";
  // tab stops
  bool defaultTabs = true;
  for (int c = 0; c < m.cols; ++c)
    if ((m.tabs[size_t(c)] != 0) != (c > 0 && c % 8 == 0)) defaultTabs = false;
  if (!defaultTabs) {
    out += "\x1b[3g";
    for (int c = 0; c < m.cols; ++c) {
      if (!m.tabs[size_t(c)]) continue;
      AppendCup(out, 0, c);
      out += "\x1bH";
    }
  }
  // the region last (in AppendState): saved cursors need the full screen
  AppendGrid(out, m, m.grids[0]);
  AppendSaved(out, m, m.grids[0]);
  bool alt = m.g == &m.grids[1];
  // each screen's kitty flags while it is shown (the one shown now: in the state)
  if (alt) AppendKittyFlags(out, m.grids[0].kittyFlags);
  if (alt || !GridBlank(m, m.grids[1]) || m.grids[1].kittyFlags) {
    out += "\x1b[?47h";
    AppendGrid(out, m, m.grids[1]);
    AppendSaved(out, m, m.grids[1]);
    if (!alt) {
      AppendKittyFlags(out, m.grids[1].kittyFlags);
      out += "\x1b[?47l";
    }
  }
  m.AppendState(out);
  return out;
}

}  // namespace termmodel
