// The console's colours, taken from the screen the program starts on.
#include "numtrap/resident/Console.h"

#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace {

constexpr std::uint8_t BlinkBit = 0x80;
constexpr std::uint8_t ColourTextMode = 3;

bool TextMode(std::uint8_t mode) { return mode <= 3 || mode == 7; }

}  // namespace

void ConsoleStartup() {
  if (!TextMode(pc::BdaByte(pc::BdaVideoMode))) pc::VideoSetMode(ColourTextMode);
  std::uint8_t ch = 0;
  std::uint8_t attr = 0;
  pc::VideoReadCharAttr(pc::BdaByte(pc::BdaActivePage), ch, attr);
  attr = static_cast<std::uint8_t>(attr & ~BlinkBit);
  // Untouched display memory (all zero) would make the text invisible.
  ConsoleAttr = attr != 0 ? attr : ConsoleDefaultAttr;
}

