/*
 * Wraps the INT 21h calls the test programs need and converts their numbers. Pointers go to DOS as
 * offsets in the program's own segment. A chain walk starts at FirstBlock and repeats NextBlock
 * until 0.
 */
#include "tests/realdos/programs/TestDos.h"

#include "platform/realdos/runtime/Intr.h"

extern "C" char __stack_top[];

namespace testdos {
namespace {

using realdos::Intr;
using realdos::IntRegs;

std::uint32_t Near(const void* p) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(p)); }

// Rounded up to whole paragraphs: a stack top of 0x1234 gives 0x124.
std::uint32_t ImageParagraphs() { return (Near(__stack_top) + 15) / 16; }

bool IsBlock(std::uint16_t mcb) {
  const std::uint8_t kind = realdos::FarByte(mcb, 0);
  return kind == 'M' || kind == 'Z';
}

}  // namespace

void KeepOnlyTheImage() {
  IntRegs shrink;
  shrink.eax = 0x4A00;
  shrink.ebx = ImageParagraphs();
  Intr(0x21, shrink);
}

std::uint32_t TakeVector(std::uint8_t n, void (*entry)()) {
  IntRegs get;
  get.eax = 0x3500 | n;
  Intr(0x21, get);
  IntRegs set;
  set.eax = 0x2500 | n;
  set.edx = Near(reinterpret_cast<const void*>(entry));
  Intr(0x21, set);
  // ES:BX from the first call, made before the vector is replaced: F000:E987 becomes 0xF000E987.
  return std::uint32_t(get.es) << 16 | (get.ebx & 0xFFFF);
}

std::uint16_t FirstBlock() {
  IntRegs r;
  r.eax = 0x5200;  // the list of lists at ES:BX; the first block's segment before it
  Intr(0x21, r);
  const std::uint16_t mcb = realdos::FarWord(r.es, std::uint16_t(r.ebx - 2));
  return IsBlock(mcb) ? mcb : 0;
}

std::uint16_t NextBlock(std::uint16_t mcb) {
  if (realdos::FarByte(mcb, 0) == 'Z') return 0;
  // Added in 32 bits, so that a size running past 0xFFFF ends the walk instead of wrapping to a
  // lower segment.
  const std::uint32_t next = std::uint32_t(mcb) + realdos::FarWord(mcb, 3) + 1;  // only forward: it ends
  return next <= 0xFFFF && IsBlock(std::uint16_t(next)) ? std::uint16_t(next) : 0;
}

void StayResident() {
  IntRegs stay;
  stay.eax = 0x3100;
  stay.edx = ImageParagraphs();
  Intr(0x21, stay);
}

int RunProgram(const char* prog, const char* tail) {
  static std::uint16_t block[7];
  block[0] = 0;  // our environment
  block[1] = std::uint16_t(Near(tail));
  block[2] = realdos::OwnSegment();
  block[3] = 0x5C;  // our PSP's FCBs
  block[4] = realdos::OwnSegment();
  block[5] = 0x6C;
  block[6] = realdos::OwnSegment();
  IntRegs r;
  r.eax = 0x4B00;
  r.edx = Near(prog);
  r.ebx = Near(block);
  Intr(0x21, r);
  if (r.flags & realdos::CarryFlag) return -1;
  IntRegs code;
  code.eax = 0x4D00;
  Intr(0x21, code);
  // AL holds the exit code; AH, how the program ended, is dropped.
  return int(code.eax & 0xFF);
}

unsigned Hex(std::string_view digits) {
  unsigned v = 0;
  // OR 0x20 folds capitals to small letters: "1F" gives 1 * 16 + 15 = 31.
  for (char c : digits) v = v * 16 + unsigned(c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  return v;
}

std::size_t PutDecimal(char* out, unsigned v) {
  std::size_t n = 0;
  // Zeros are skipped until a digit is out, but the units always print: 305 gives "305", 0 gives
  // "0".
  for (unsigned d = 10000; d; d /= 10)
    if (v / d || n || d == 1) out[n++] = char('0' + v / d % 10);
  return n;
}

}  // namespace testdos
