/*
 * Moves, hides and shows the hardware cursor through BIOS interrupt 10h. Hiding and showing read
 * the current shape word from the BIOS data area, change bits in its start line and hand it back.
 */
#include "numtrap/screen/Screen.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace {

constexpr std::uint8_t CursorOffBit = 0x20;  // start line bit 5: no cursor
constexpr std::uint8_t CursorBlinkBit = 0x40;

void SetStartLine(std::uint8_t start) {
  pc::Regs r;
  r.ah = 0x01;
  r.ch = start;
  // The low byte is the end line; it goes back unchanged because the service sets both lines
  // together.
  r.cl = static_cast<std::uint8_t>(pc::BdaWord(pc::BdaCursorType));
  pc::Int10(r);
}

std::uint8_t StartLine() { return static_cast<std::uint8_t>(pc::BdaWord(pc::BdaCursorType) >> 8); }

}  // namespace

void SetCursorPos(std::uint8_t row, std::uint8_t col) {
  pc::Regs r;
  r.ah = 0x02;
  r.bh = pc::BdaByte(pc::BdaActivePage);
  // The BIOS counts from 0, so row 1, column 1 is sent as 0, 0.
  r.dh = static_cast<std::uint8_t>(row - 1);
  r.dl = static_cast<std::uint8_t>(col - 1);
  pc::Int10(r);
}

// The BIOS keeps the word, so the lines survive for ShowCursor.
void HideCursor() {
  SetStartLine(static_cast<std::uint8_t>((StartLine() & ~CursorBlinkBit) | CursorOffBit));
}

void ShowCursor() { SetStartLine(static_cast<std::uint8_t>(StartLine() & ~CursorOffBit)); }
