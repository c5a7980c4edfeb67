/*
 * Carries out the int 10h services that set or report the mode, the active page and the font's row
 * count, with their results kept in the BIOS data area. Changes go to the data area first and
 * ProgramCursor runs last, because it reads the page, position, shape and cell height back from
 * there.
 */
#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/model/Fill.h"
#include "platform/pc/model/VideoInternal.h"

namespace pc::video {
namespace {

bool Supported(std::uint8_t mode) {
  // The range test comes first because it bounds the shift count.
  return mode < 32 && (CurrentAdapter().modes >> mode & 1) && FindMode(mode);
}

// Scan lines of the character cell in 25 rows.
std::uint8_t CharHeight25(const ModeInfo& m) {
  switch (CurrentAdapter().bios) {
    case VideoBios::Vga: return 16;
    case VideoBios::Ega: return 14;
    default: return m.segment == MonoSeg ? 14 : 8;
  }
}

void ClearDisplay(const ModeInfo& m) {
  // Segment 0 marks display memory that is not modelled; filling it would overwrite low RAM, the
  // BIOS data area included.
  if (!m.segment) return;
  std::uint16_t fill = m.text ? 0x0720 : 0x0000;
  FillWords(m.segment, 0, DisplayWindowBytes / 2, fill);
}

}  // namespace

void SetMode(Regs& r) {
  ++Get().calls.setMode;
  // Bit 7 of AL asks to keep the display contents, so 83h is mode 3 without clearing. Only EGA and
  // VGA honour it; the others drop the bit and clear.
  std::uint8_t mode = r.al & 0x7F;
  bool keep = EgaClass() && (r.al & 0x80);
  // Leaves before the data area is touched, so the current mode stays in force.
  if (!Supported(mode)) return;
  const ModeInfo& m = *FindMode(mode);
  SetBdaByte(BdaVideoMode, mode);
  SetBdaWord(BdaColumns, m.columns);
  SetBdaWord(BdaPageSize, m.pageSize);
  SetBdaWord(BdaPageOffset, 0);
  for (std::uint16_t p = 0; p < 8; ++p) SetBdaWord(static_cast<std::uint16_t>(BdaCursorPos + 2 * p), 0);
  SetBdaByte(BdaActivePage, 0);
  SetBdaWord(BdaCrtcPort, m.segment == MonoSeg ? 0x3B4 : 0x3D4);
  if (EgaClass()) {
    SetBdaByte(BdaRowsMinusOne, 24);
    SetBdaWord(BdaCharHeight, CharHeight25(m));
    std::uint8_t info = BdaByte(BdaEgaInfo) & static_cast<std::uint8_t>(~EgaInfoNoClear);
    SetBdaByte(BdaEgaInfo, keep ? info | EgaInfoNoClear : info);
  } else {
    SetBdaWord(BdaCharHeight, CharHeight25(m));
  }
  if (!keep) ClearDisplay(m);
  SetBdaWord(BdaCursorType, m.segment == MonoSeg ? 0x0B0C : 0x0607);
  ProgramCursor();
}

void GetMode(Regs& r) {
  r.al = BdaByte(BdaVideoMode);
  r.ah = static_cast<std::uint8_t>(BdaWord(BdaColumns));
  r.bh = BdaByte(BdaActivePage);
}

void SetActivePage(Regs& r) {
  std::uint16_t pageSize = BdaWord(BdaPageSize);
  // A page size of 0, as mode 13h has, counts as one page and avoids a division by zero.
  std::uint32_t pages = pageSize ? DisplayWindowBytes / pageSize : 1;
  if (r.al >= pages || r.al >= 8) return;
  SetBdaByte(BdaActivePage, r.al);
  SetBdaWord(BdaPageOffset, static_cast<std::uint16_t>(r.al * BdaWord(BdaPageSize)));
  ProgramCursor();
}

// AH=11h: loading the ROM fonts sets the row count (EGA/VGA text modes).
void Font(Regs& r) {
  if (!EgaClass() || !CurrentMode().text) return;
  std::uint8_t height;
  switch (r.al) {
    case 0x11: height = 14; break;
    case 0x12: height = 8; break;
    case 0x14: if (!IsVga()) return; height = 16; break;
    default: return;
  }
  std::uint16_t scanLines = IsVga() ? 400 : 350;
  // Whole rows only: 350 lines give 43 rows of height 8, and 400 lines give 28 of height 14.
  VideoSetRows(static_cast<std::uint8_t>(scanLines / height));
  // Must follow VideoSetRows, which stores height 8 for more than 25 rows and would be wrong for
  // 28 rows of 14. The cursor is then programmed again for the final height.
  SetBdaWord(BdaCharHeight, height);
  ProgramCursor();
}

}  // namespace pc::video

namespace pc {

std::uint8_t VideoRows() {
  return video::EgaClass() ? static_cast<std::uint8_t>(BdaByte(BdaRowsMinusOne) + 1) : 25;
}

void VideoSetRows(std::uint8_t rows) {
  if (rows == 0) return;
  SetBdaByte(BdaRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  // Two bytes a cell: 43 rows of 80 columns take 1AE0h bytes, rounded up to 1B00h.
  std::uint32_t bytes = 2u * rows * BdaWord(BdaColumns);
  // Pages start on 256-byte boundaries, as the BIOS rounds them.
  bytes = (bytes + 0xFF) & ~0xFFu;
  if (bytes > DisplayWindowBytes) bytes = DisplayWindowBytes;
  SetBdaWord(BdaPageSize, static_cast<std::uint16_t>(bytes));
  if (rows > 25) SetBdaWord(BdaCharHeight, 8);
  video::ProgramCursor();
}

}  // namespace pc
