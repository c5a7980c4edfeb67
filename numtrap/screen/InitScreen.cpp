/*
 * Works out at start-up where display memory lies, which adapter is present and whether direct
 * access must wait for the retrace. The video mode gives a first answer, which the later probes
 * refine; one that gets no answer leaves the earlier values standing. The model byte has to be
 * read first, since both the snow decision and the Convertible branch depend on it.
 */
#include "numtrap/screen/Screen.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/SystemConfig.h"
#include "platform/pc/Video.h"

namespace {

constexpr std::uint8_t ModelPcJr = 0xFD;
constexpr std::uint8_t ModelConvertible = 0xF9;
constexpr std::uint16_t LcdMonitor = 0x5140;

// The system-configuration service, else the ROM byte.
std::uint8_t ReadMachineModel() {
  pc::Regs r;
  r.ah = 0xC0;
  pc::Int15(r);
  if (r.carry) return pc::ReadByte(pc::RomSeg, pc::RomModelOffset);
  // ES:BX points to a table that begins with a length word, so the model byte is at offset 2.
  return pc::ReadByte(r.es, static_cast<std::uint16_t>(pc::BX(r) + 2));
}

void FromVideoMode() {
  if (pc::BdaByte(pc::BdaVideoMode) == 7) {
    VideoSegment = pc::MonoSeg;
    DisplayCode = 1;
    SnowCheck = false;
    return;
  }
  VideoSegment = pc::ColourSeg;
  DisplayCode = 2;
  // The 40-column modes 0 and 1 need no synchronising; mode 3 does, except on a PCjr.
  SnowCheck = pc::BdaByte(pc::BdaVideoMode) >= 2 && MachineModel != ModelPcJr;
}

// The Convertible's own LCD has no snow.
void CheckConvertible() {
  pc::Regs r;
  r.ah = 0x15;
  pc::Int10(r);
  if (pc::ReadWord(r.es, r.di) == LcdMonitor) SnowCheck = false;
}

// True when a 3270 PC answered.
bool Check3270() {
  pc::Regs r;
  r.ah = 0x30;
  pc::Int10(r);
  std::uint16_t seg = pc::CX(r), off = pc::DX(r);
  if ((seg == 0 && off == 0) ||
      pc::ReadByte(seg, static_cast<std::uint16_t>(off + 2)) == 0xFF)
    return false;
  if (DisplayCode != 1) SnowCheck = false;
  return true;
}

void EnableCursorEmulation() {
  pc::Regs r;
  r.ah = 0x12;
  r.bl = 0x34;
  r.al = 0;
  pc::Int10(r);
}

void CheckEga(bool combinationAnswered) {
  pc::Regs r;
  r.ah = 0x12;
  r.bl = 0x10;
  pc::Int10(r);
  // An EGA BIOS replaces BL with its memory size, 0 to 3; an unchanged 10h means nothing answered.
  if (r.bl == 0x10) return;  // no EGA
  if (combinationAnswered) {
    SnowCheck = false;
    return;
  }
  if (pc::BdaByte(pc::BdaEgaInfo) & pc::EgaInfoInactive) return;
  // BH is 0 for colour and 1 for mono, giving code 4 or 5.
  DisplayCode = static_cast<std::uint8_t>(4 + r.bh);
  SnowCheck = false;
}

// Display combination service, then the EGA information service.
void CheckVgaOrEga() {
  pc::Regs r;
  r.ah = 0x1A;
  r.al = 0x00;
  pc::Int10(r);
  // AL comes back as 1Ah only where the service exists.
  bool answered = r.al == 0x1A;
  if (answered) {
    DisplayCode = r.bl;
    // 0FFh (unknown display) counts as below 7.
    if (r.bl >= 7 && r.bl != 0xFF) {
      EnableCursorEmulation();
      SnowCheck = false;
      return;
    }
  }
  CheckEga(answered);
}

}  // namespace

void InitScreen() {
  MachineModel = ReadMachineModel();
  FromVideoMode();
  if (MachineModel == ModelConvertible) {
    CheckConvertible();
    return;
  }
  if (Check3270()) return;
  CheckVgaOrEga();
}
