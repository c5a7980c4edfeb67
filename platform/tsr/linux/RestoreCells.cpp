#include "platform/tsr/linux/RestoreCells.h"

#include <algorithm>

namespace termhost {
namespace {

bool Plain(const termmodel::Cell& c) { return c.width == 1 && c.nmarks == 0 && c.ch >= 0x20 && c.ch < 0x7F; }

}  // namespace

void AppendRestoredCells(std::string& out, const termmodel::ScreenModel& m, int row, int left, int cols) {
  if (row < 0 || row >= m.Rows()) return;
  const int end = std::min(left + cols, m.Cols());
  const termmodel::Cell* cells = m.Row(row);
  // A terminal that joins cells we keep apart (an emoji sequence) would
  // leave some of ours untouched: the span is blank before it is drawn.
  for (int c = std::max(left, 0); c < end; ++c) {
    if (Plain(cells[c])) continue;
    const int from = std::max(left, 0);
    out += "\x1b[0m\x1b[" + std::to_string(row + 1) + ";" + std::to_string(from + 1) + "H\x1b[" +
           std::to_string(end - from) + "X";
    break;
  }
  for (int c = std::max(left, 0); c < end;) {
    int stop = c + 1;
    if (Plain(cells[c]))
      while (stop < end && Plain(cells[stop])) ++stop;
    else if (cells[c].width == 2)
      stop = c + 2;  // with its filler
    out += m.SerializeCells(row, c, 1, std::min(stop, end) - c);
    c = stop;
  }
}

std::string RestoredRegion(const termmodel::ScreenModel& m, int top, int left, int rows, int cols) {
  std::string out;
  for (int r = top; r < top + rows; ++r) AppendRestoredCells(out, m, r, left, cols);
  out += m.SerializeState();
  return out;
}

}  // namespace termhost
