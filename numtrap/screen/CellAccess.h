#pragma once
// Display memory access of the screen layer, one cell at a time, with the
// retrace synchronisation that a true CGA needs (SnowCheck).
#include <cstdint>

namespace screen_detail {

// Byte offset in VideoSegment of the cell `index` cells after (row, col),
// over `columns` cells per row. Wraps within the segment as the 8086 does.
std::uint16_t CellOffset(std::uint8_t row, std::uint8_t col, std::uint8_t columns,
                         std::uint32_t index);

// With interrupts disabled: read the status; true at once in a vertical
// retrace, else wait out the display period and the next start of one.
bool WaitForRetrace();

// One cell or byte, synchronised on its own when SnowCheck is set.
void PutWordSynced(std::uint16_t off, std::uint16_t word);
void PutByteSynced(std::uint16_t off, std::uint8_t value);
std::uint16_t GetWordSynced(std::uint16_t off);

void PutWord(std::uint16_t off, std::uint16_t word);
std::uint16_t Cell(std::uint8_t ch, std::uint8_t attr);

}  // namespace screen_detail
