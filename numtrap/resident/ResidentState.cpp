// The pop-up entry's state, kept from one activation to the next.
#include "numtrap/resident/Resident.h"

std::uint16_t VideoMode = 0;
std::uint16_t SavedCursorPos = 0;
std::uint16_t SavedCursorShape = 0;

void ResetResident() {
  VideoMode = 0;
  SavedCursorPos = 0;
  SavedCursorShape = 0;
  BannerToDraw = nullptr;
}
