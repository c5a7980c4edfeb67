#pragma once
// PC text attributes and the terminal's colours, both ways.
#include <cstdint>
#include <string>

#include "termmodel/Cell.h"

namespace termhost {

// PC colour order (blue = bit 0) to ANSI order (red = bit 0) and back.
constexpr int PcToAnsi(int pc) { return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }
constexpr int AnsiToPc(int ansi) { return PcToAnsi(ansi); }

// Appends a complete SGR sequence that sets the attribute from scratch.
// Colour: foreground 30-37 / 90-97, background 40-47 / 100-107 (bit 7 is a
// bright background, as with blinking switched off). Monochrome (mode 7):
// reverse, bold, underline, hidden and blink as an MDA shows them.
void AppendPcAttrSgr(std::string& out, std::uint8_t attr, bool mono);

// The nearest of the 16 PC colours (PC order) to a colour of the terminal;
// fallback for a default colour.
int NearestPcColour(termmodel::Color c, int fallback);

// The PC attribute that shows a model cell's pen best.
std::uint8_t PenToPcAttr(const termmodel::Pen& pen, bool mono);

}  // namespace termhost
