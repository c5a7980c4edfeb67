#pragma once
// Shared by the video service files only.
#include <cstdint>

#include "platform/pc/Video.h"

namespace pc::video {

struct ModeInfo {
  std::uint8_t mode;
  std::uint8_t columns;
  bool text;
  std::uint16_t segment;   // 0: memory we do not model (A000)
  std::uint16_t pageSize;  // bytes per page in 25 rows
};

// The mode's entry, or nullptr for a mode no adapter has.
const ModeInfo* FindMode(std::uint8_t mode);
// The entry of the mode in 0040:0049 (mode 3's when it is unknown).
const ModeInfo& CurrentMode();

bool EgaClass();  // an EGA or VGA BIOS handles int 10h
bool IsVga();

// Character cell height of the current text screen (0040:0085, 8 when unset).
std::uint8_t CharHeight();

// Cursor: reprogram the CRT controller from the BIOS data area (shape and
// the active page's position) and tell the host.
void ProgramCursor();
void NotifyCursorChanged();

// Display memory of a text cell on a page, or false in graphics modes.
bool TextCellAddress(std::uint8_t page, std::uint8_t row, std::uint8_t col,
                     std::uint16_t& seg, std::uint16_t& off);

struct State {
  HardwareCursor hw;
  VideoCallCounts calls;
  std::uint8_t dccActive, dccAlternate;
};
State& Get();
void ResetState(std::uint8_t dccActive, std::uint8_t dccAlternate);

// Services, by int 10h function.
void SetMode(Regs& r);
void SetCursorType(Regs& r);
void SetCursorPos(Regs& r);
void GetCursor(Regs& r);
void SetActivePage(Regs& r);
void ScrollUp(Regs& r);
void ScrollDown(Regs& r);
void ReadCharAttr(Regs& r);
void WriteCharAttr(Regs& r);
void WriteChar(Regs& r);
void Teletype(Regs& r);
void GetMode(Regs& r);
void Font(Regs& r);
void Alternate(Regs& r);        // AH=12h: BL=10h and BL=34h
void Convertible(Regs& r);      // AH=15h
void DisplayCombination(Regs& r);  // AH=1Ah
void Config3270(Regs& r);       // AH=30h

// ROM locations of the tables the query services point at.
inline constexpr std::uint16_t ConvertibleTableOffset = 0xE800;
inline constexpr std::uint16_t Pc3270TableOffset = 0xE900;

}  // namespace pc::video
