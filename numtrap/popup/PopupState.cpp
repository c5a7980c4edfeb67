// The pop-up's program-wide state, in one place.
#include "numtrap/popup/PopupLoop.h"

#include <cstring>

#include "numtrap/popup/PopupBar.h"

// Holds what the bar's key handlers, saves and row scan share; the reset below repeats these
// starting values, so change both together.
std::uint8_t BarRow = 25;
std::uint8_t ScanRow = 0;
ShortString<3> TypedAreaCode;
ShortString<80> EditText;
bool NoNumbers = false;
bool ExitRequest = false;
bool Escaped = false;
SaveKinds SaveKind = SaveKinds::Enter;
// One 80-column row at two bytes a cell: 80 * 2 = 160.
std::uint8_t BarCopy[160];
std::uint8_t HelpCopy[160];
constinit Snapshot Saved;

void ResetPopupLoop() {
  BarRow = 25;
  // With 0 as its start, a scan that reaches the bar reports none found.
  ScanRow = 0;
  TypedAreaCode.Clear();
  EditText.Clear();
  NoNumbers = false;
  ExitRequest = false;
  Escaped = false;
  SaveKind = SaveKinds::Enter;
  std::memset(BarCopy, 0, sizeof BarCopy);
  std::memset(HelpCopy, 0, sizeof HelpCopy);
  Saved = Snapshot{};
}
