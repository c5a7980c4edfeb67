/*
 * Holds the adapter state shared by the screen layer, starting as a colour text screen without
 * snow checks until InitScreen runs.
 */
#include "numtrap/screen/Screen.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"

std::uint16_t VideoSegment = pc::ColourSeg;
std::uint8_t DisplayCode = 2;
bool SnowCheck = false;
std::uint8_t MachineModel = 0;

std::uint8_t Columns() { return static_cast<std::uint8_t>(pc::BdaWord(pc::BdaColumns)); }

void ResetScreen() {
  VideoSegment = pc::ColourSeg;
  DisplayCode = 2;
  SnowCheck = false;
  MachineModel = 0;
}
