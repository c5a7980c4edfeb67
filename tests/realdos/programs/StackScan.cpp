/*
 * Finds the resident copy by walking the DOS memory chain, and measures a marked stack by reading
 * it from outside.
 */
#include "tests/realdos/programs/StackScan.h"

#include "platform/realdos/kit/KitState.h"
#include "platform/realdos/runtime/Intr.h"
#include "tests/realdos/programs/TestDos.h"

using realdos::FarByte;
using realdos::FarWord;

namespace {

// The block's name, as DOS 4 and later keep it: eight bytes, NUL after a shorter one.
bool Named(std::uint16_t mcb) {
  constexpr char name[] = "NUMTRAP";
  for (std::uint16_t i = 0; i < 7; ++i)
    if (FarByte(mcb, std::uint16_t(8 + i)) != name[i]) return false;
  return FarByte(mcb, 15) == 0 || FarByte(mcb, 15) == ' ';
}

}  // namespace

std::uint16_t FindNumtrap() {
  // A PSP starts one paragraph after its block's header, so the owner test passes over an
  // environment block, which its program owns too.
  for (std::uint16_t mcb = testdos::FirstBlock(); mcb; mcb = testdos::NextBlock(mcb))
    if (FarWord(mcb, 1) == std::uint16_t(mcb + 1) && Named(mcb)) return std::uint16_t(mcb + 1);
  return 0;
}

unsigned StackUsed(std::uint16_t segment, std::uint16_t bottom, std::uint16_t top) {
  // The stack grows down, so the first changed byte from the bottom is the deepest use.
  std::uint16_t at = bottom;
  while (at < top && FarByte(segment, at) == realdos::kit::StackMark) ++at;
  return unsigned(top - at);
}
