/*
 * Carries the screen model into PC display memory and reads that memory back. The BIOS data area
 * is set first, then the cells are filled. Both steps skip the same number of model rows for a
 * given row count, so the cursor stays on its text. Reading back yields raw bytes and does not
 * consult the model.
 */
#include "platform/tsr/linux/ModelToPc.h"

#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "common/charset/Cp437.h"
#include "platform/tsr/linux/HostState.h"
#include "platform/tsr/linux/PcAttr.h"
#include "platform/tsr/linux/Renderer.h"

namespace termhost {

int PcRowsFor(int termRows) {
  if (termRows < 1) return 1;
  return termRows < MaxPcRows ? termRows : MaxPcRows;
}

int PcTopRow(int termRows, int rows) { return termRows > rows ? termRows - rows : 0; }

void SetBiosForActivation(const termmodel::ScreenModel& m, int rows, bool mono) {
  pc::SetBdaByte(pc::BdaVideoMode, mono ? 7 : 3);
  pc::SetBdaWord(pc::BdaColumns, PcColumns);
  pc::VideoSetRows(std::uint8_t(rows));
  pc::SetBdaByte(pc::BdaActivePage, 0);
  pc::SetBdaWord(pc::BdaPageOffset, 0);
  termmodel::Cursor cur = m.GetCursor();
  // A cursor outside the shown rows is clamped: with 60 model rows and 50 shown the top is 10, so
  // model row 5 gives -5 and lands on row 0.
  int row = cur.row - PcTopRow(m.Rows(), rows);
  row = row < 0 ? 0 : row < rows ? row : rows - 1;
  int col = cur.col < PcColumns ? cur.col : PcColumns - 1;
  pc::VideoSetCursorPos(0, std::uint8_t(row), std::uint8_t(col));
  std::uint8_t start = mono ? 0x0B : 0x06, end = mono ? 0x0C : 0x07;
  // Bit 5 of the start line hides a PC cursor.
  if (!cur.visible) start |= 0x20;
  pc::VideoSetCursorType(start, end);
}

void CopyModelToPc(const termmodel::ScreenModel& m, int rows, std::uint16_t seg, bool mono,
                   std::vector<std::uint8_t>& wide) {
  wide.assign(std::size_t(rows) * PcColumns, 0);
  const int top = PcTopRow(m.Rows(), rows);
  for (int r = 0; r < rows; ++r) {
    // Cells past the model's last row or column become blanks with attribute 0x07.
    const termmodel::Cell* row = top + r < m.Rows() ? m.Row(top + r) : nullptr;
    for (int c = 0; c < PcColumns; ++c) {
      std::uint8_t ch = ' ', attr = mono ? 0x07 : 0x07;
      if (row && c < m.Cols()) {
        const termmodel::Cell& cell = row[c];
        attr = PenToPcAttr(cell.pen, mono);
        if (cell.width == 0) {
          wide[std::size_t(r) * PcColumns + c] = WideRight;  // the filler of a wide character
        } else {
          ch = CellToCp437(cell.ch, cell.marks, cell.nmarks);
          if (cell.width == 2) wide[std::size_t(r) * PcColumns + c] = WideLeft;
        }
      }
      // Two bytes a cell: row 1, column 0 starts at offset 160.
      auto off = std::uint16_t(2 * (r * PcColumns + c));
      pc::WriteByte(seg, off, ch);
      pc::WriteByte(seg, std::uint16_t(off + 1), attr);
    }
  }
}

void ReadDisplay(std::uint16_t seg, int rows, std::vector<std::uint8_t>& cells) {
  cells.resize(std::size_t(rows) * PcColumns * 2);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = pc::ReadByte(seg, std::uint16_t(i));
}

}  // namespace termhost
