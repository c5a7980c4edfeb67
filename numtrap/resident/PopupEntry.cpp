// What the kit calls on the hot key: the cursor saved, text modes only, the
// bar, the cursor given back.
#include "numtrap/popup/PopupLoop.h"
#include "numtrap/resident/Resident.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::uint16_t MonoMode = 7;
// The cursor shape the BIOS reports for mode 7 after a colour-style setting,
// and the two-line underline a monochrome adapter really draws.
constexpr std::uint16_t ColourStyleShape = 0x0607;
constexpr std::uint16_t MonoUnderline = 0x0C0D;

bool TextMode(std::uint16_t mode) { return mode <= 3 || mode == MonoMode; }

void SetShape(std::uint16_t shape) {
  pc::VideoSetCursorType(std::uint8_t(shape >> 8), std::uint8_t(shape & 0xFF));
}

}  // namespace

void SaveCursor() {
  pc::VideoGetCursor(0, SavedCursorPos, SavedCursorShape);
  // VideoMode is still the mode of the banner or the previous activation.
  if (VideoMode == MonoMode && SavedCursorShape == ColourStyleShape)
    SavedCursorShape = MonoUnderline;
  SetShape(0xFFFF);
  SetShape(ColourStyleShape);
}

void CheckVideoMode() {
  VideoMode = pc::BdaByte(pc::BdaVideoMode);
  // 40 columns are too narrow for the bar and the banner: the 80-column mode
  // of the same kind, which clears the screen.
  if (VideoMode == 0) pc::VideoSetMode(2);
  if (VideoMode == 1) pc::VideoSetMode(3);
}

void RestoreCursor() {
  pc::VideoSetCursorPos(0, std::uint8_t(SavedCursorPos >> 8), std::uint8_t(SavedCursorPos & 0xFF));
  SetShape(SavedCursorShape);
}

void PopupEntry() {
  SaveCursor();
  CheckVideoMode();
  if (!TextMode(VideoMode)) {
    KitRefusalTone();
    return;
  }
  PopupLoop();
  RestoreCursor();
}
