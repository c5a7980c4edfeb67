#pragma once
// The ColourScheme: six text attributes (background in the high nibble,
// foreground in the low), chosen once at load time from the video mode and
// kept while resident, whatever mode the screen is in later.
#include <cstdint>

extern std::uint8_t BarColor;     // bar text; inner text of the banner box
extern std::uint8_t AlertColor;   // "NoNwk", "NotLocal", "None", input text
extern std::uint8_t OkColor;      // "Local", the city code, current settings
extern std::uint8_t NoticeColor;  // the removal notice
extern std::uint8_t FrameColor;   // banner frame; program name on the bar
extern std::uint8_t KeyColor;     // key names and labels on the bar

// Monochrome scheme when the BIOS video mode (0040:0049) is 7, else colour.
void ChooseColours();

// The colour scheme, as before any ChooseColours; for the tests.
void ResetColours();
