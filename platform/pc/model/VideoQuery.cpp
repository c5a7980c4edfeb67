#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/model/VideoInternal.h"

namespace pc::video {
namespace {

// AH=12h BL=10h: BH 0 colour / 1 monochrome, BL memory, CH feature bits,
// CL switch settings. Without an EGA BL stays 10h.
void EgaInformation(Regs& r) {
  ++Get().calls.egaInfo;
  if (!EgaClass()) return;
  std::uint8_t info = BdaByte(BdaEgaInfo);
  std::uint8_t switches = BdaByte(BdaEgaSwitches);
  r.bh = (info & EgaInfoMonoDisplay) ? 1 : 0;
  r.bl = static_cast<std::uint8_t>(info >> 5 & 3);
  r.ch = static_cast<std::uint8_t>(switches >> 4);
  r.cl = static_cast<std::uint8_t>(switches & 0x0F);
}

// AH=12h BL=34h: AL 0 switches the cursor emulation on, 1 off; AL=12h back.
void CursorEmulation(Regs& r) {
  ++Get().calls.cursorEmulation;
  if (!IsVga() || r.al > 1) return;
  std::uint8_t info = BdaByte(BdaEgaInfo) & static_cast<std::uint8_t>(~EgaInfoNoCursorEmulation);
  SetBdaByte(BdaEgaInfo, r.al ? info | EgaInfoNoCursorEmulation : info);
  r.al = 0x12;
}

}  // namespace

void Alternate(Regs& r) {
  if (r.bl == 0x10) EgaInformation(r);
  else if (r.bl == 0x34) CursorEmulation(r);
}

// AH=15h (PC Convertible): ES:DI the display parameter table, AX the
// alternate display (0: none).
void Convertible(Regs& r) {
  ++Get().calls.convertible;
  if (CurrentAdapter().bios != VideoBios::Convertible) return;
  SetAX(r, 0);
  r.es = RomSeg;
  r.di = ConvertibleTableOffset;
}

// AH=1Ah: AL=00h reads BL active, BH alternate display code; AL=01h sets
// them. AL=1Ah back when the service exists.
void DisplayCombination(Regs& r) {
  ++Get().calls.displayCombination;
  if (!IsVga() || r.al > 1) return;
  State& s = Get();
  if (r.al == 0) {
    r.bl = s.dccActive;
    r.bh = s.dccAlternate;
  } else {
    s.dccActive = r.bl;
    s.dccAlternate = r.bh;
  }
  r.al = 0x1A;
}

// AH=30h (3270 PC): CX:DX the configuration table; elsewhere CX and DX stay.
void Config3270(Regs& r) {
  ++Get().calls.config3270;
  if (!CurrentAdapter().is3270) return;
  SetCX(r, RomSeg);
  SetDX(r, Pc3270TableOffset);
}

}  // namespace pc::video
