// BIOS console output, a character with its attribute at the cursor of the
// active page; line ends and scrolling done here, as the core expects.
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace pc {
namespace {

constexpr std::uint8_t Bel = 7, Bs = 8, Lf = 10, Cr = 13;

struct Cursor {
  std::uint8_t page, row, col, cols, rows;
};

Cursor Here() {
  Cursor c;
  c.page = BdaByte(BdaActivePage);
  std::uint16_t pos = 0, shape = 0;
  VideoGetCursor(c.page, pos, shape);
  c.row = std::uint8_t(pos >> 8);
  c.col = std::uint8_t(pos);
  c.cols = std::uint8_t(BdaWord(BdaColumns));
  c.rows = VideoRows();
  return c;
}

void LineFeed(Cursor& c, std::uint8_t attr) {
  if (c.row + 1 < c.rows) {
    ++c.row;
  } else {
    VideoScroll(true, 1, attr, 0, 0, std::uint8_t(c.rows - 1), std::uint8_t(c.cols - 1));
  }
}

}  // namespace

void ConsoleWrite(std::uint8_t ch, std::uint8_t attr) {
  if (ch == Bel) return VideoTeletype(Bel);
  Cursor c = Here();
  if (ch == Cr) {
    c.col = 0;
  } else if (ch == Lf) {
    LineFeed(c, attr);
  } else if (ch == Bs) {
    if (c.col > 0) --c.col;
  } else {
    VideoWriteCharAttr(c.page, ch, attr, 1);
    if (++c.col >= c.cols) {
      c.col = 0;
      LineFeed(c, attr);
    }
  }
  VideoSetCursorPos(c.page, c.row, c.col);
}

}  // namespace pc
