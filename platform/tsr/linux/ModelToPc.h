#pragma once
// The screen model as the PC sees it: code page 437 bytes and attributes in
// display memory, and the BIOS data area of an 80-column text mode.
#include <cstdint>
#include <vector>

#include "termmodel/ScreenModel.h"

namespace termhost {

// Rows the display memory gets for a terminal of this many rows; a taller
// terminal shows its bottom rows there, so the bar lies on its last row.
int PcRowsFor(int termRows);
// The model row that display memory's first row shows.
int PcTopRow(int termRows, int rows);

// Sets mode (3, or 7 when mono), 80 columns, the row count, page 0 and the
// cursor from the model. Before the copy: the row count may clear memory.
void SetBiosForActivation(const termmodel::ScreenModel& m, int rows, bool mono);

// Copies the model's bottom rows x 80 cells into display memory at seg; wide gets WideLeft /
// WideRight where the model holds halves of wide characters.
void CopyModelToPc(const termmodel::ScreenModel& m, int rows, std::uint16_t seg, bool mono,
                   std::vector<std::uint8_t>& wide);

// The display memory's rows x 80 cells, as (char, attr) byte pairs.
void ReadDisplay(std::uint16_t seg, int rows, std::vector<std::uint8_t>& cells);

}  // namespace termhost
