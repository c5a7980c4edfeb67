#include "tests/realdos/programs/TestDos.h"

#include "platform/realdos/runtime/Intr.h"

extern "C" char __stack_top[];

namespace testdos {
namespace {

using realdos::Intr;
using realdos::IntRegs;

std::uint32_t Near(const void* p) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(p)); }

std::uint32_t ImageParagraphs() { return (Near(__stack_top) + 15) / 16; }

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
  return std::uint32_t(get.es) << 16 | (get.ebx & 0xFFFF);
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
  return int(code.eax & 0xFF);
}

}  // namespace testdos
