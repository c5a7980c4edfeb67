#pragma once
// What runs while the bar is up: the bar, the key loop and its commands.
#include <cstdint>

#include "common/ShortString.h"

// Row of the bar, the last row of the text screen; set at each activation.
extern std::uint8_t BarRow;
// Row of the highlighted number; 0 before the first scan of an activation.
extern std::uint8_t ScanRow;

// Which key started the save in progress: Enter, F10, a digit, a letter.
enum class SaveKinds : std::uint8_t { Enter, LineSave, TypedNumber, TypedText };

// State of the save in progress and of the current activation.
extern ShortString<3> TypedAreaCode;
extern ShortString<80> EditText;
extern bool NoNumbers;
extern bool ExitRequest;
extern bool Escaped;
extern SaveKinds SaveKind;

// One activation of the bar; returns when the user leaves it. The screen
// must be in a text mode (the pop-up entry makes sure of that).
void PopupLoop();

// Sets BarRow from the display adapter: the BIOS row count on EGA and VGA
// (display codes 4, 5, 7, 8), else 25.
void ComputeBarRow();

// Back to the state of a fresh load, for the tests.
void ResetPopupLoop();
