// CPUSIM.COM MODEL FILE CHECKED: runs FILE (a .COM) from its first byte,
// one instruction at a time, as a processor of MODEL (86, 286 or 386)
// would show its flags to PUSHF (CpuSimEntry.S); CHECKED, in hex, is the
// offset at which the program's processor check has passed. Ends with the
// traced program's exit code, or 3 when the check passed.
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/realdos/runtime/Intr.h"
#include "tests/realdos/programs/TestDos.h"

extern "C" {
extern std::uint32_t CpuSimOld01;
extern std::uint16_t CpuSimChecked, CpuSimOr, CpuSimAnd;
void CpuSimTrap();
[[noreturn]] void CpuSimRun(std::uint32_t segment);
}

namespace {

using realdos::Intr;
using realdos::IntRegs;

// A 64 KiB block for the program, its image read in at 0100h; 0 if not.
std::uint16_t Load(std::string_view file) {
  testdos::KeepOnlyTheImage();
  IntRegs take;
  take.eax = 0x4800;
  take.ebx = 0x1000;
  Intr(0x21, take);
  if (take.flags & realdos::CarryFlag) return 0;
  const std::uint16_t seg = std::uint16_t(take.eax);
  static char name[80];
  std::size_t n = 0;
  for (char c : file) name[n++] = c;
  name[n] = 0;
  IntRegs open;
  open.eax = 0x3D00;
  open.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(name));
  Intr(0x21, open);
  if (open.flags & realdos::CarryFlag) return 0;
  IntRegs read;
  read.eax = 0x3F00;
  read.ebx = open.eax & 0xFFFF;
  read.ecx = 0xFE00;
  read.edx = 0x0100;
  read.ds = seg;
  Intr(0x21, read);
  IntRegs close;
  close.eax = 0x3E00;
  close.ebx = open.eax & 0xFFFF;
  Intr(0x21, close);
  if (read.flags & realdos::CarryFlag) return 0;
  realdos::SetFarWord(seg, 0x02, std::uint16_t(seg + 0x1000));  // the PSP's end of memory
  return seg;
}

}  // namespace

int main(int, char**) {
  DosSetCommandLine(0, nullptr);
  const std::string_view model = DosParamStr(1);
  if (model == "86") CpuSimOr = 0xF000;
  else if (model == "286") CpuSimAnd = 0x0FFF;
  else if (model != "386") return 2;
  CpuSimChecked = std::uint16_t(testdos::Hex(DosParamStr(3)));
  const std::uint16_t seg = Load(DosParamStr(2));
  if (!seg) {
    DosConsoleWriteLine("CPUSIM: cannot load the program");
    return 2;
  }
  CpuSimOld01 = testdos::TakeVector(0x01, CpuSimTrap);
  CpuSimRun(seg);
}
