// Opening the bar, the key loop and closing the bar.
#include "numtrap/popup/PopupLoop.h"

#include <string_view>

#include "numtrap/popup/PopupBar.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"

namespace {

// From column 23; the program's name and version stand in columns 66 to 79.
constexpr std::string_view StatusText = "F1-Help  Default Area:     Local:";
constexpr std::uint8_t NameColumn = 66;
static_assert(ProgramName.size() + VersionText.size() == 14);

void DrawStatusLine() {
  FillRect(BarRow, 1, 1, 80, BarColor, ' ');
  WriteString(BarRow, 23, BarColor, StatusText);
  SetAttrRect(BarRow, 23, 1, 2, KeyColor);
  // This covers columns 32 to 55, up to the colon of "Local:". It has to come before the area code
  // is written at 45, which would otherwise lose its own colour.
  SetAttrRect(BarRow, 32, 1, 24, KeyColor);
  WriteString(BarRow, NameColumn, FrameColor, ProgramName);
  WriteString(BarRow, static_cast<std::uint8_t>(NameColumn + ProgramName.size()), FrameColor,
              VersionText);
  WriteString(BarRow, 45, OkColor, DefaultAreaCode.View());
  if (LocalDisplayName.Empty())
    WriteString(BarRow, 56, AlertColor, "None");
  else
    WriteString(BarRow, 56, OkColor, LocalDisplayName.View());
}

void OpenBar() {
  ComputeBarRow();
  HideCursor();
  // Taken before anything is drawn, since CloseBar puts this copy back.
  StoreRect(BarRow, 1, 1, 80, BarCopy);
  DrawStatusLine();
  // From row 0 the scan begins at row 1, and reaching the bar from there counts as no numbers.
  // Nothing is highlighted yet, so the scan is told not to restore RowSave.
  ScanRow = 0;
  bool edge = false;
  ScanForNumber(false, ScanRow, +1, NoNumbers, edge);
  if (NoNumbers) WriteString(BarRow, 1, AlertColor, " No numbers on screen ");
}

bool ActsWithoutNumbers(KeyCode key) {
  return (key >= '0' && key <= '9') || key == KeyF1 || key == KeyF5 || key == KeyF6 ||
         key == KeyAltX;
}

void KeyLoop() {
  for (;;) {
    ExitRequest = false;
    KeyCode key = 0;
    // Without numbers every key is accepted, because the first one closes the bar whether or not
    // it acts.
    ReadKeyCode(key, NoNumbers ? AllKeys : BarKeys, false);
    Escaped = false;
    TakeSnapshot();
    if (!NoNumbers || ActsWithoutNumbers(key)) DispatchBarKey(key);
    // The dispatch may have changed key: help leaves a space in it, so with numbers shown an Esc
    // that ends the help line does not close the bar.
    if (ExitRequest || key == KeyEsc || key == KeyAltX || NoNumbers) return;
  }
}

void CloseBar() {
  // Without numbers no row was highlighted, and ScanRow can even be 0.
  if (!NoNumbers) RestoreRect(ScanRow, 1, 1, 80, RowSave);
  RestoreRect(BarRow, 1, 1, 80, BarCopy);
  ShowCursor();
}

}  // namespace

void ComputeBarRow() {
  const std::uint8_t code = DisplayCode;
  // The BIOS byte is one less than the row count: 49 gives row 50.
  if (code == 4 || code == 5 || code == 7 || code == 8)
    BarRow = std::uint8_t(pc::BdaByte(pc::BdaRowsMinusOne) + 1);
  else
    BarRow = 25;
}

void PopupLoop() {
  OpenBar();
  KeyLoop();
  CloseBar();
}
