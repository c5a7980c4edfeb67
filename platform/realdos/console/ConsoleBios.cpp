// The console of the resident program: every character through the BIOS at
// the cursor of the active page, in the attribute the start-up found under
// the cursor (its blink bit cleared), so messages look as the banner does.
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/realdos/console/ConsolePut.h"

namespace {

constexpr std::uint8_t DefaultAttr = 0x07;
constexpr std::uint8_t BlinkBit = 0x80;

std::uint8_t attr = 0;

std::uint8_t Attr() {
  if (attr != 0) return attr;
  std::uint8_t ch = 0, a = 0;
  pc::VideoReadCharAttr(pc::BdaByte(pc::BdaActivePage), ch, a);
  a = std::uint8_t(a & ~BlinkBit);
  attr = a != 0 ? a : DefaultAttr;
  return attr;
}

}  // namespace

void realdos::ConsolePut(std::string_view text) {
  const std::uint8_t a = Attr();
  for (char c : text) pc::ConsoleWrite(static_cast<std::uint8_t>(c), a);
}
