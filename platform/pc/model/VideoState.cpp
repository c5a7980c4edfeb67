/*
 * Holds the video service's shared state and mode table, and derives the hardware cursor from the
 * BIOS data area. Services store a new shape, position or page there and then call ProgramCursor,
 * which adapts the shape, saves the result and tells the host. Mode and cell height are read
 * afresh on each call, so they follow whatever was last stored.
 */
#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Memory.h"
#include "platform/pc/model/VideoInternal.h"

namespace pc::video {
namespace {

State state;

// Page sizes as the BIOS sets them for 25 rows.
constexpr ModeInfo modes[] = {
    {0x00, 40, true, ColourSeg, 0x0800}, {0x01, 40, true, ColourSeg, 0x0800},
    {0x02, 80, true, ColourSeg, 0x1000}, {0x03, 80, true, ColourSeg, 0x1000},
    {0x04, 40, false, ColourSeg, 0x4000}, {0x05, 40, false, ColourSeg, 0x4000},
    {0x06, 80, false, ColourSeg, 0x4000}, {0x07, 80, true, MonoSeg, 0x1000},
    {0x08, 20, false, ColourSeg, 0x4000}, {0x09, 40, false, ColourSeg, 0x8000},
    {0x0A, 80, false, ColourSeg, 0x8000}, {0x0D, 40, false, 0, 0x2000},
    {0x0E, 80, false, 0, 0x4000},  {0x0F, 80, false, 0, 0x8000},
    {0x10, 80, false, 0, 0x8000},  {0x11, 80, false, 0, 0xA000},
    {0x12, 80, false, 0, 0xA000},  {0x13, 40, false, 0, 0x0000},
};

// The shape a VGA programs for a CGA-style one (start and end within the
// 8-line cell): lines from 4 on keep their distance from the cell's bottom.
std::uint8_t EmulatedLine(std::uint8_t line, std::uint8_t height) {
  return line < 4 ? line : static_cast<std::uint8_t>(line + height - 9);
}

bool Emulating(std::uint8_t start, std::uint8_t end) {
  // Only shapes that fit an 8-line cell are scaled. A start of 20h or more, which includes the
  // hidden cursor, fails the range test and keeps its bits for CursorVisible.
  return IsVga() && !(BdaByte(BdaEgaInfo) & EgaInfoNoCursorEmulation) && CurrentMode().text &&
         CharHeight() > 8 && start < 8 && end < 8;
}

bool CursorVisible(std::uint8_t start, std::uint8_t end) {
  // Bits 6 and 5 equal to 01 switch the cursor off on any adapter.
  if ((start & 0x60) == 0x20) return false;
  // EGA and VGA also hide it whenever bit 5 is set, so for 60h too, and when the start lies below
  // the end line.
  if (EgaClass() && ((start & 0x20) || (start & 0x1F) > (end & 0x1F))) return false;
  return (start & 0x1F) < CharHeight();
}

}  // namespace

const ModeInfo* FindMode(std::uint8_t mode) {
  for (const ModeInfo& m : modes)
    if (m.mode == mode) return &m;
  return nullptr;
}

const ModeInfo& CurrentMode() {
  const ModeInfo* m = FindMode(BdaByte(BdaVideoMode));
  // Mode 3 is in the table, so this lookup cannot return null.
  return m ? *m : *FindMode(0x03);
}

bool EgaClass() {
  VideoBios b = CurrentAdapter().bios;
  return b == VideoBios::Ega || b == VideoBios::Vga;
}

bool IsVga() { return CurrentAdapter().bios == VideoBios::Vga; }

std::uint8_t CharHeight() {
  std::uint8_t h = BdaByte(BdaCharHeight);
  return h ? h : 8;
}

void ProgramCursor() {
  std::uint16_t type = BdaWord(BdaCursorType);
  std::uint8_t start = static_cast<std::uint8_t>(type >> 8);
  std::uint8_t end = static_cast<std::uint8_t>(type);
  if (Emulating(start, end)) {
    start = EmulatedLine(start, CharHeight());
    end = EmulatedLine(end, CharHeight());
  }
  // The mask keeps the index within the eight stored cursor positions.
  std::uint8_t page = BdaByte(BdaActivePage) & 7;
  std::uint16_t pos = BdaWord(static_cast<std::uint16_t>(BdaCursorPos + 2 * page));
  // Stored before the host is told, so its callback can already read the new cursor. Visibility is
  // judged on the scaled lines.
  state.hw = HardwareCursor{static_cast<std::uint8_t>(pos >> 8), static_cast<std::uint8_t>(pos),
                            start, end, CursorVisible(start, end)};
  NotifyCursorChanged();
}

void NotifyCursorChanged() {
  const PcHooks& h = GetPcHooks();
  if (h.cursorChanged) h.cursorChanged(h.ctx);
}

bool TextCellAddress(std::uint8_t page, std::uint8_t row, std::uint8_t col, std::uint16_t& seg,
                     std::uint16_t& off) {
  const ModeInfo& m = CurrentMode();
  // In graphics modes seg and off are left untouched.
  if (!m.text) return false;
  seg = m.segment;
  std::uint32_t cell = static_cast<std::uint32_t>(row) * BdaWord(BdaColumns) + col;
  // In mode 3 with 25 rows, page 1, row 2, column 5 is cell 165, so the offset is 1000h + 14Ah =
  // 114Ah.
  off = static_cast<std::uint16_t>((page & 7) * BdaWord(BdaPageSize) + 2 * cell);
  return true;
}

State& Get() { return state; }

void ResetState(std::uint8_t dccActive, std::uint8_t dccAlternate) {
  state = State{};
  state.dccActive = dccActive;
  state.dccAlternate = dccAlternate;
}

}  // namespace pc::video

namespace pc {
HardwareCursor VideoHardwareCursor() { return video::Get().hw; }
// Refers to the live counters, which go on changing with later calls.
const VideoCallCounts& VideoCalls() { return video::Get().calls; }
}  // namespace pc
