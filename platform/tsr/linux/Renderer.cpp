#include "platform/tsr/linux/Renderer.h"

#include <cstdio>

#include "common/charset/Cp437.h"
#include "platform/tsr/linux/PcAttr.h"

namespace termhost {

const char* const DrawingModes = "\x1b[?25l\x1b[4l\x1b[?6l\x1b(B\x0f";

namespace {

constexpr std::uint32_t Unknown = 0x10000;  // no (char, attr) pair

void MoveTo(std::string& out, int row, int col) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
  out += buf;
}

// Cells of one row that must be drawn; wide characters the terminal holds are
// redrawn whole, since writing half of one clears the other half.
void MarkRow(const RenderState& st, const std::uint8_t* cells, int row, bool dirty[PcColumns]) {
  const int base = row * PcColumns;
  for (int c = 0; c < PcColumns; ++c) {
    std::uint32_t cell = std::uint32_t(cells[2 * (base + c)] | (cells[2 * (base + c) + 1] << 8));
    dirty[c] = st.shown[base + c] != cell;
  }
  for (int c = 0; c < PcColumns; ++c) {
    if (!dirty[c]) continue;
    if (st.wide[base + c] == WideLeft && c + 1 < PcColumns) dirty[c + 1] = true;
    if (st.wide[base + c] == WideRight && c > 0) dirty[c - 1] = true;
  }
}

}  // namespace

void BeginRender(RenderState& st, int rows, int termRows, int termCols, bool mono,
                 const std::uint8_t* cells, const std::vector<std::uint8_t>& wide) {
  st.rows = rows;
  st.termRows = termRows;
  st.termCols = termCols;
  st.mono = mono;
  st.shown.assign(std::size_t(rows) * PcColumns, Unknown);
  for (std::size_t i = 0; i < st.shown.size(); ++i)
    st.shown[i] = std::uint32_t(cells[2 * i] | (cells[2 * i + 1] << 8));
  st.wide = wide;
  st.wide.resize(st.shown.size(), 0);
  st.original = st.shown;
  st.originalWide = st.wide;
  st.touched.assign(st.shown.size(), 0);
  st.cursorKnown = false;
}

void InvalidateRender(RenderState& st, int termRows, int termCols) {
  st.termRows = termRows;
  st.termCols = termCols;
  for (std::size_t i = 0; i < st.shown.size(); ++i) {
    st.shown[i] = Unknown;
    st.touched[i] = 1;
  }
  st.cursorKnown = false;
}

void RenderFrame(RenderState& st, const std::uint8_t* cells, const FrameCursor& cursor,
                 std::string& out, const OriginalDrawer* drawer) {
  const std::size_t start = out.size();
  int penAttr = -1;
  int atRow = -1, atCol = -1;  // where the terminal's cursor is, -1 unknown
  // A terminal made shorter meanwhile shows the bottom rows: the bar stays in sight.
  const int top = st.rows > st.termRows ? st.rows - st.termRows : 0;
  const int shift = st.termRows - st.rows;
  const int cols = PcColumns < st.termCols ? PcColumns : st.termCols;
  for (int r = top; r < st.rows; ++r) {
    bool dirty[PcColumns];
    MarkRow(st, cells, r, dirty);
    for (int c = 0; c < cols; ++c) {
      if (!dirty[c]) continue;
      const int i = r * PcColumns + c;
      const std::uint8_t ch = cells[2 * i], attr = cells[2 * i + 1];
      if (top == 0 && drawer && drawer->draw && std::uint32_t(ch | (attr << 8)) == st.original[i]) {
        int end = c + 1;
        while (end < cols && dirty[end] &&
               std::uint32_t(cells[2 * (i + end - c)] | (cells[2 * (i + end - c) + 1] << 8)) ==
                   st.original[i + end - c])
          ++end;
        drawer->draw(r + shift, c, end - c, out, drawer->ctx);
        for (int k = c; k < end; ++k) {
          st.shown[i + k - c] = st.original[i + k - c];
          st.wide[i + k - c] = st.originalWide[i + k - c];
          st.touched[i + k - c] = 1;
        }
        penAttr = -1;
        atRow = atCol = -1;
        c = end - 1;
        continue;
      }
      if (atRow != r || atCol != c) MoveTo(out, r + shift, c);
      if (attr != penAttr) {
        AppendPcAttrSgr(out, attr, st.mono);
        penAttr = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(ch));
      st.shown[i] = std::uint32_t(ch | (attr << 8));
      st.wide[i] = 0;
      st.touched[i] = 1;
      atRow = r;
      // at the margin the cursor waits to wrap; after a glyph the terminal
      // may think wider than one column, the next cell is placed absolutely
      atCol = c + 1 < st.termCols && ch >= 0x20 && ch < 0x7F ? c + 1 : -1;
    }
  }
  const bool drew = out.size() != start;
  const bool moved = !st.cursorKnown || cursor.row != st.cursor.row ||
                     cursor.col != st.cursor.col || cursor.visible != st.cursor.visible;
  if (!drew && !moved) return;
  if (cursor.visible) {
    int row = cursor.row + shift < st.termRows ? cursor.row + shift : st.termRows - 1;
    int col = cursor.col < st.termCols ? cursor.col : st.termCols - 1;
    MoveTo(out, row < 0 ? 0 : row, col < 0 ? 0 : col);
    out += "\x1b[?25h";
  } else if (moved) {
    out += "\x1b[?25l";
  }
  st.cursor = cursor;
  st.cursorKnown = true;
}

}  // namespace termhost
