#pragma once
// Pieces of the pop-up loop shared by its files.
#include <cstdint>

#include "numtrap/popup/FieldEditor.h"
#include "numtrap/popup/PopupLoop.h"

// The bar's allowed keys while numbers are on the screen.
extern const KeySet BarKeys;

// The bar row as it was before the activation, and while the help line is up.
extern std::uint8_t BarCopy[160];
extern std::uint8_t HelpCopy[160];

// The copies of CurrentNumber, Description and CityIndex taken after each
// key and put back when a save is abandoned or a typed number was logged.
struct Snapshot {
  ShortString<16> number;
  ShortString<80> description;
  std::uint8_t cityIndex = 0;
};
extern Snapshot Saved;
void TakeSnapshot();
void PutBackSnapshot();

// Redraws columns 1 to 20 for the highlighted number.
void ReclassifyCurrent();
bool SevenDigitPattern();

// The saves (Enter, F10, a digit, a letter) in their fixed order of steps.
void SaveNumber(SaveKinds kind, KeyCode key);

// Acts on one key of the bar; the help line turns the key into a space.
void DispatchBarKey(KeyCode& key);
