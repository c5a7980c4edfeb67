#include "platform/pc/BiosData.h"
#include "platform/pc/model/Fill.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Speaker.h"
#include "platform/pc/model/VideoInternal.h"

namespace pc::video {
namespace {

std::uint8_t Cols() {
  std::uint16_t c = BdaWord(BdaColumns);
  return static_cast<std::uint8_t>(c == 0 ? 1 : c > 255 ? 255 : c);
}

std::uint8_t ActivePage() { return BdaByte(BdaActivePage) & 7; }

std::uint16_t CursorOf(std::uint8_t page) {
  return BdaWord(static_cast<std::uint16_t>(BdaCursorPos + 2 * page));
}

void PutCell(std::uint8_t page, std::uint8_t row, std::uint8_t col, std::uint8_t ch,
             std::uint8_t attr, bool withAttr) {
  std::uint16_t seg, off;
  if (!TextCellAddress(page, row, col, seg, off)) return;
  WriteByte(seg, off, ch);
  if (withAttr) WriteByte(seg, static_cast<std::uint16_t>(off + 1), attr);
}

std::uint16_t GetCell(std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  std::uint16_t seg, off;
  if (!TextCellAddress(page, row, col, seg, off)) return 0;
  return ReadWord(seg, off);
}

void MoveLine(std::uint8_t page, std::uint8_t to, std::uint8_t from, std::uint8_t left,
              std::uint8_t right) {
  for (std::uint8_t c = left; c <= right; ++c) {
    std::uint16_t w = GetCell(page, from, c);
    PutCell(page, to, c, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), true);
  }
}

void BlankLine(std::uint8_t page, std::uint8_t row, std::uint8_t left, std::uint8_t right,
               std::uint8_t attr) {
  std::uint16_t seg, off, seg2, off2;
  // the row's cells side by side in one segment (text modes): one fill
  if (TextCellAddress(page, row, left, seg, off) && TextCellAddress(page, row, right, seg2, off2) && seg2 == seg &&
      off2 == off + 2 * (right - left)) {
    FillWords(seg, off, std::uint32_t(right - left + 1), std::uint16_t(attr << 8 | ' '));
    return;
  }
  for (std::uint8_t c = left; c <= right; ++c) PutCell(page, row, c, ' ', attr, true);
}

// AH=06h/07h on the active page: AL lines (0 or more than the window: clear),
// BH fill attribute, CH,CL top left, DH,DL bottom right.
void Scroll(Regs& r, bool up) {
  std::uint8_t bottom = r.dh < VideoRows() ? r.dh : static_cast<std::uint8_t>(VideoRows() - 1);
  std::uint8_t right = r.dl < Cols() ? r.dl : static_cast<std::uint8_t>(Cols() - 1);
  std::uint8_t top = r.ch, left = r.cl;
  if (top > bottom || left > right) return;
  std::uint8_t height = static_cast<std::uint8_t>(bottom - top + 1);
  std::uint8_t lines = r.al == 0 || r.al > height ? height : r.al;
  std::uint8_t page = ActivePage();
  for (std::uint8_t i = 0; i < height; ++i) {
    std::uint8_t row = up ? static_cast<std::uint8_t>(top + i) : static_cast<std::uint8_t>(bottom - i);
    if (i + lines < height) {
      std::uint8_t from = up ? static_cast<std::uint8_t>(row + lines) : static_cast<std::uint8_t>(row - lines);
      MoveLine(page, row, from, left, right);
    } else {
      BlankLine(page, row, left, right, r.bh);
    }
  }
}

void WriteCells(Regs& r, bool withAttr) {
  std::uint8_t page = r.bh & 7;
  std::uint16_t pos = CursorOf(page);
  std::uint8_t row = static_cast<std::uint8_t>(pos >> 8), col = static_cast<std::uint8_t>(pos);
  std::uint16_t seg, off;
  if (!TextCellAddress(page, row, col, seg, off)) return;
  // The BIOS writes the count on, past the end of the row, without moving the cursor.
  for (std::uint16_t i = 0; i < CX(r); ++i) {
    std::uint16_t at = static_cast<std::uint16_t>(off + 2 * i);
    WriteByte(seg, at, r.al);
    if (withAttr) WriteByte(seg, static_cast<std::uint16_t>(at + 1), r.bl);
  }
}

// Moves the cursor on from a written character or a control, scrolling the
// whole screen with fill when it leaves the last row.
void Advance(std::uint8_t ch, std::uint8_t fill, bool wrote) {
  std::uint8_t page = ActivePage();
  std::uint16_t pos = CursorOf(page);
  int row = pos >> 8, col = pos & 0xFF;
  bool lineFeed = false;
  switch (ch) {
    case 7: if (!wrote) SpeakerBeep(); break;
    case 8: if (!wrote && col > 0) --col; break;
    case 10: if (!wrote) lineFeed = true; break;
    case 13: if (!wrote) col = 0; break;
    default: break;
  }
  if (wrote && ++col >= Cols()) {
    col = 0;
    lineFeed = true;
  }
  if (lineFeed) {
    int last = VideoRows() - 1;
    if (row >= last) {
      Regs s;
      s.al = 1;
      s.bh = fill;
      s.dh = static_cast<std::uint8_t>(last);
      s.dl = static_cast<std::uint8_t>(Cols() - 1);
      Scroll(s, true);
      row = last;
    } else {
      ++row;
    }
  }
  Regs p;
  p.bh = page;
  p.dh = static_cast<std::uint8_t>(row);
  p.dl = static_cast<std::uint8_t>(col);
  SetCursorPos(p);
}

bool IsControl(std::uint8_t ch) { return ch == 7 || ch == 8 || ch == 10 || ch == 13; }

}  // namespace

void ScrollUp(Regs& r) { Scroll(r, true); }
void ScrollDown(Regs& r) { Scroll(r, false); }

// AH=08h: BH page; AL character, AH attribute at its cursor.
void ReadCharAttr(Regs& r) {
  std::uint16_t pos = CursorOf(r.bh & 7);
  std::uint16_t w = GetCell(r.bh & 7, static_cast<std::uint8_t>(pos >> 8), static_cast<std::uint8_t>(pos));
  SetAX(r, w);
}

void WriteCharAttr(Regs& r) { WriteCells(r, true); }
void WriteChar(Regs& r) { WriteCells(r, false); }

// AH=0Eh: AL character at the active page's cursor, keeping the cell's
// attribute; a new row takes the attribute found at the cursor.
void Teletype(Regs& r) {
  std::uint8_t page = ActivePage();
  std::uint16_t pos = CursorOf(page);
  std::uint8_t row = static_cast<std::uint8_t>(pos >> 8), col = static_cast<std::uint8_t>(pos);
  std::uint8_t fill = static_cast<std::uint8_t>(GetCell(page, row, col) >> 8);
  bool control = IsControl(r.al);
  if (!control) PutCell(page, row, col, r.al, 0, false);
  Advance(r.al, fill, !control);
}

}  // namespace pc::video

namespace pc {

void ConsoleWrite(std::uint8_t ch, std::uint8_t attr) {
  std::uint8_t page = BdaByte(BdaActivePage) & 7;
  bool control = video::IsControl(ch);
  if (!control) {
    std::uint16_t pos = video::CursorOf(page);
    video::PutCell(page, static_cast<std::uint8_t>(pos >> 8), static_cast<std::uint8_t>(pos), ch,
                   attr, true);
  }
  video::Advance(ch, attr, !control);
  const PcHooks& h = GetPcHooks();
  if (h.consoleOut) h.consoleOut(ch, attr, h.ctx);
}

}  // namespace pc
