// The console of the resident program: every character through the BIOS at
// the cursor of the active page, in the attribute the start-up found under
// the cursor (its blink bit cleared), so messages look as the banner does.
#include "platform/dos/DosConsole.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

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

void Put(std::string_view text) {
  const std::uint8_t a = Attr();
  for (char c : text) {
    if (c == '\n') pc::ConsoleWrite('\r', a);
    pc::ConsoleWrite(static_cast<std::uint8_t>(c), a);
  }
}

}  // namespace

void DosConsoleWrite(std::string_view text) { Put(text); }

void DosConsoleWriteLine(std::string_view text) {
  Put(text);
  Put("\n");
}

void DosConsoleWriteInt(long value) {
  char digits[12];
  std::size_t n = sizeof digits;
  unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[--n] = char('0' + v % 10);
    v /= 10;
  } while (v);
  if (value < 0) digits[--n] = '-';
  Put(std::string_view(digits + n, sizeof digits - n));
}
