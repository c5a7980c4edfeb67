/*
 * Turns screen positions into display memory offsets and moves single cells or bytes to and from
 * VideoSegment. With SnowCheck set, each Synced function brackets one access: WaitForRetrace
 * returns with interrupts off, the access follows at once, and only then are interrupts enabled,
 * so no handler can use up the blanking time. PutWord does none of this, which lets a caller write
 * several cells after one wait.
 */
#include "numtrap/screen/CellAccess.h"

#include "numtrap/screen/Screen.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Ports.h"

namespace screen_detail {

std::uint16_t CellOffset(std::uint8_t row, std::uint8_t col, std::uint8_t columns,
                         std::uint32_t index) {
  // Row and column count from 1: row 2, column 3 with 80 columns and index 0 is cell 82, offset
  // 164.
  std::uint32_t cell = (static_cast<std::uint32_t>(row) - 1) * columns +
                       (static_cast<std::uint32_t>(col) - 1) + index;
  return static_cast<std::uint16_t>(2 * cell);
}

bool WaitForRetrace() {
  pc::DisableInterrupts();
  std::uint8_t s = pc::InPort(pc::PortColourStatus);
  // Outside a vertical retrace, a blanking interval already under way is left to pass, so the
  // caller gets the next one from its start.
  if (s & pc::StatusVRetrace) return true;
  while (s & pc::StatusNoDisplay) s = pc::InPort(pc::PortColourStatus);
  while (!(s & pc::StatusNoDisplay)) s = pc::InPort(pc::PortColourStatus);
  return false;
}

void PutWord(std::uint16_t off, std::uint16_t word) { pc::WriteWord(VideoSegment, off, word); }

std::uint16_t Cell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<std::uint16_t>(attr << 8 | ch);
}

void PutWordSynced(std::uint16_t off, std::uint16_t word) {
  if (SnowCheck) WaitForRetrace();
  PutWord(off, word);
  if (SnowCheck) pc::EnableInterrupts();
}

void PutByteSynced(std::uint16_t off, std::uint8_t value) {
  if (SnowCheck) WaitForRetrace();
  pc::WriteByte(VideoSegment, off, value);
  if (SnowCheck) pc::EnableInterrupts();
}

std::uint16_t GetWordSynced(std::uint16_t off) {
  if (SnowCheck) WaitForRetrace();
  std::uint16_t w = pc::ReadWord(VideoSegment, off);
  if (SnowCheck) pc::EnableInterrupts();
  return w;
}

}  // namespace screen_detail
