#pragma once
// Cells drawn back from the model so that no cell's place depends on the
// terminal agreeing with our width of the cells before it (emoji sequences,
// combining marks, East Asian and ambiguous widths): runs of plain ASCII go
// at once, every other cell on its own at an absolute position.
#include <string>

#include "termmodel/ScreenModel.h"

namespace termhost {

// Cells [left, left + cols) of the model's row, as SerializeCells leaves the
// terminal (plain pen, cursor anywhere); SerializeState puts the rest back.
void AppendRestoredCells(std::string& out, const termmodel::ScreenModel& m, int row, int left, int cols);

// The same for a rectangle of rows, then the model's state.
std::string RestoredRegion(const termmodel::ScreenModel& m, int top, int left, int rows, int cols);

}  // namespace termhost
