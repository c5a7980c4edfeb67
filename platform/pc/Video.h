#pragma once
// Video BIOS services (the int 10h subset NUMTRAP and its hosts use), over
// the bytes of display memory and the BIOS data area. Int10 takes the
// registers as the BIOS does; the functions below are the same services
// with named arguments.
#include <cstdint>

#include "platform/pc/Regs.h"

namespace pc {

// AH=00h set mode (AL bit 7 keeps memory on EGA/VGA), 01h cursor type,
// 02h/03h cursor position, 05h active page, 06h/07h scroll, 08h read
// character and attribute, 09h write character and attribute, 0Ah write
// character, 0Eh teletype, 0Fh get mode, 11h AL=11h/12h/14h fonts (row
// counts, EGA/VGA), 12h BL=10h EGA information, 12h BL=34h cursor emulation
// (VGA), 15h Convertible display parameters, 1Ah AL=00h display combination
// (VGA), 30h 3270 PC configuration. Other functions leave the registers as
// they were, as a BIOS without them does.
void Int10(Regs& r);

// The same, named.
void VideoSetMode(std::uint8_t mode);
std::uint8_t VideoGetMode();
void VideoSetCursorType(std::uint8_t start, std::uint8_t end);
void VideoSetCursorPos(std::uint8_t page, std::uint8_t row, std::uint8_t col);
// Position word: high byte row, low byte column (0-based). Shape word: high
// byte start line, low byte end line (the BIOS data area copy).
void VideoGetCursor(std::uint8_t page, std::uint16_t& pos, std::uint16_t& shape);
void VideoSetActivePage(std::uint8_t page);
// Window scroll up (AH=06h) or down (07h); lines 0 clears the window.
void VideoScroll(bool up, std::uint8_t lines, std::uint8_t attr, std::uint8_t top,
                 std::uint8_t left, std::uint8_t bottom, std::uint8_t right);
void VideoWriteCharAttr(std::uint8_t page, std::uint8_t ch, std::uint8_t attr, std::uint16_t count);
void VideoReadCharAttr(std::uint8_t page, std::uint8_t& ch, std::uint8_t& attr);
void VideoTeletype(std::uint8_t ch);

// Console output through the BIOS, character by character with its attribute
// at the active page's cursor: CR, LF (scrolls at the last row, new row in
// attr), BS (no erase), BEL (a beep); every other byte is written with attr
// and the cursor moves on, wrapping at the last column. Each call is also
// passed to the console sink (Hooks.h).
void ConsoleWrite(std::uint8_t ch, std::uint8_t attr);

// Rows on the text screen as the BIOS knows them: 0040:0084 + 1 on EGA and
// VGA, 25 elsewhere.
std::uint8_t VideoRows();
// Sets the row count of the text screen directly (the terminal host's
// screens have any height): 0040:0084 and the page size.
void VideoSetRows(std::uint8_t rows);

// What the CRT controller shows: cursor address, shape, visibility.
struct HardwareCursor {
  std::uint8_t row, col;       // of the active page
  std::uint8_t start, end;     // scan lines as programmed (after emulation)
  bool visible;
};
HardwareCursor VideoHardwareCursor();

// How often each query service was called since the reset (tests).
struct VideoCallCounts {
  unsigned setMode, cursorType, cursorPos, displayCombination, egaInfo,
      cursorEmulation, convertible, config3270;
};
const VideoCallCounts& VideoCalls();

}  // namespace pc
