/*
 * Holds the descriptions of the modelled machines and builds the PC in memory from one of them.
 * ResetPc copies the description, clears the parts of the PC, writes the ROM bytes and the BIOS
 * data area, then sets the start-up mode through the video service. Memory has to be cleared
 * before the tables go in, and the equipment data is in place before the mode set. A static
 * initialiser runs the same path once at program start.
 */
#include "platform/pc/model/Adapter.h"

#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Keyboard.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Ports.h"
#include "platform/pc/Speaker.h"
#include "platform/pc/SystemConfig.h"
#include "platform/pc/model/VideoInternal.h"

namespace pc {
namespace {

// One bit per mode, both ends included: Modes(0, 6) gives 0x7F, Modes(0x10, 0x10) gives 0x10000.
// The mask has 32 bits, so to must stay below 32.
constexpr std::uint32_t Modes(std::uint8_t from, std::uint8_t to) {
  std::uint32_t m = 0;
  for (unsigned i = from; i <= to; ++i) m |= 1u << i;
  return m;
}
constexpr std::uint32_t CgaModes = Modes(0, 6);
constexpr std::uint32_t MdaModes = Modes(7, 7);
constexpr std::uint32_t PcJrModes = CgaModes | Modes(8, 10);
constexpr std::uint32_t EgaColourModes = CgaModes | Modes(0x0D, 0x0E) | Modes(0x10, 0x10);
constexpr std::uint32_t EgaMonoModes = MdaModes | Modes(0x0F, 0x0F);
constexpr std::uint32_t VgaModes = Modes(0, 7) | Modes(0x0D, 0x13);

// EGA switch settings: 9 enhanced colour display, B monochrome display.
constexpr std::uint8_t SwitchesEcd = 0x09, SwitchesMono = 0x0B;

}  // namespace

//                                   name  rom   C0h    model sub   bios  modes  3DAh   dcc    ega mono inact mem switches  monitor 3270 type  mode rows height
constexpr AdapterDescription MdaAdapter{"MDA", 0xFF, false, 0xFF, 0x00, VideoBios::Pc, MdaModes, false, 0, 0, false, false, 0, 0, 0, false, 0, 7, 25, 14};
constexpr AdapterDescription CgaAdapter{"CGA", 0xFF, false, 0xFF, 0x00, VideoBios::Pc, CgaModes, true, 0, 0, false, false, 0, 0, 0, false, 0, 3, 25, 8};
constexpr AdapterDescription EgaColourAdapter{"EGA colour", 0xFC, true, 0xFC, 0x00, VideoBios::Ega, EgaColourModes, true, 0, 0, false, false, 3, SwitchesEcd, 0, false, 0, 3, 25, 14};
constexpr AdapterDescription EgaMonoAdapter{"EGA monochrome", 0xFC, true, 0xFC, 0x00, VideoBios::Ega, EgaMonoModes, false, 0, 0, true, false, 3, SwitchesMono, 0, false, 0, 7, 25, 14};
// The BIOS is the EGA's although the CGA is active: WriteEquipment then fills in the EGA bytes,
// while the modes and port 3DAh are those of a CGA.
constexpr AdapterDescription CgaInactiveEgaAdapter{"CGA beside an inactive EGA", 0xFE, false, 0xFE, 0x00, VideoBios::Ega, CgaModes, true, 0, 0, true, true, 1, SwitchesMono, 0, false, 0, 3, 25, 8};
constexpr AdapterDescription VgaColour25Adapter{"VGA colour 25 rows", 0xFC, true, 0xFC, 0x04, VideoBios::Vga, VgaModes, true, 8, 0, false, false, 3, SwitchesEcd, 0, false, 0, 3, 25, 16};
constexpr AdapterDescription VgaColour50Adapter{"VGA colour 50 rows", 0xFC, true, 0xFC, 0x04, VideoBios::Vga, VgaModes, true, 8, 0, false, false, 3, SwitchesEcd, 0, false, 0, 3, 50, 8};
constexpr AdapterDescription VgaMono25Adapter{"VGA monochrome 25 rows", 0xFC, true, 0xFC, 0x04, VideoBios::Vga, VgaModes, false, 7, 0, true, false, 3, SwitchesMono, 0, false, 0, 7, 25, 16};
constexpr AdapterDescription VgaMono50Adapter{"VGA monochrome 50 rows", 0xFC, true, 0xFC, 0x04, VideoBios::Vga, VgaModes, false, 7, 0, true, false, 3, SwitchesMono, 0, false, 0, 7, 50, 8};
constexpr AdapterDescription PcJrAdapter{"PCjr", 0xFD, false, 0xFD, 0x00, VideoBios::PcJr, PcJrModes, true, 0, 0, false, false, 0, 0, 0, false, 0, 3, 25, 8};
constexpr AdapterDescription ConvertibleLcdAdapter{"PC Convertible LCD", 0xF9, true, 0xF9, 0x00, VideoBios::Convertible, CgaModes, true, 0, 0, false, false, 0, 0, 0x5140, false, 0, 3, 25, 8};
constexpr AdapterDescription Pc3270Adapter{"3270 PC", 0xFE, false, 0xFE, 0x00, VideoBios::Pc, CgaModes, true, 0, 0, false, false, 0, 0, 0, true, 0x01, 3, 25, 8};

const AdapterDescription* const AllAdapters[] = {
    &MdaAdapter,         &CgaAdapter,         &EgaColourAdapter,      &EgaMonoAdapter,
    &CgaInactiveEgaAdapter, &VgaColour25Adapter, &VgaColour50Adapter, &VgaMono25Adapter,
    &VgaMono50Adapter,   &PcJrAdapter,        &ConvertibleLcdAdapter, &Pc3270Adapter,
};
const std::size_t AdapterCount = sizeof AllAdapters / sizeof AllAdapters[0];

namespace {

// A copy, so the caller's description may go away after ResetPc; the name inside is still the
// caller's pointer and must outlive it.
AdapterDescription current = VgaColour25Adapter;

void WriteRomTables(const AdapterDescription& a) {
  RomWriteByte(RomModelOffset, a.romModel);
  // int 15h C0h table: length, model, submodel, revision, feature bytes.
  RomWriteWord(SystemConfigTableOffset, 8);
  RomWriteByte(SystemConfigTableOffset + 2, a.configModel);
  RomWriteByte(SystemConfigTableOffset + 3, a.configSubmodel);
  // The revision byte at offset 4 is not written here and keeps what ResetMemory left.
  RomWriteByte(SystemConfigTableOffset + 5, 0x70);
  // Convertible display parameters: monitor, pixels per metre (v, h),
  // pixels (v, h), pixel pitch in micrometres (h, v).
  const std::uint16_t params[] = {a.convertibleMonitor, 2362, 2362, 200, 640, 300, 400};
  for (std::uint16_t i = 0; i < 7; ++i)
    RomWriteWord(static_cast<std::uint16_t>(video::ConvertibleTableOffset + 2 * i), params[i]);
  // 3270 PC configuration: the third byte is the display adapter type.
  RomWriteByte(video::Pc3270TableOffset + 2, a.is3270 ? a.adapterType3270 : 0xFF);
}

void WriteEquipment(const AdapterDescription& a) {
  bool ega = a.bios == VideoBios::Ega || a.bios == VideoBios::Vga;
  // Bits 4 and 5 tell the start-up display: 00h for an active EGA or VGA, 30h for mode 7, else
  // 20h. An inactive EGA does not count, so the CGA beside it gives 20h from its mode 3.
  std::uint16_t video = (ega && !a.egaInactive) ? 0x00 : (a.initialMode == 7 ? 0x30 : 0x20);
  SetBdaWord(BdaEquipment, video);
  if (!ega) return;
  // The memory size goes to bits 5 and 6. For the CGA beside an inactive EGA, size 1 gives 20h,
  // monochrome adds 02h and inactive 08h: 2Ah in all.
  std::uint8_t info = static_cast<std::uint8_t>((a.egaMemory & 3) << 5);
  if (a.egaMono) info |= EgaInfoMonoDisplay;
  if (a.egaInactive) info |= EgaInfoInactive;
  SetBdaByte(BdaEgaInfo, info);
  SetBdaByte(BdaEgaSwitches, a.egaSwitches);
  if (a.bios == VideoBios::Vga) SetBdaByte(BdaVgaFlags, 0x11);
}

void StartVideo(const AdapterDescription& a) {
  VideoSetMode(a.initialMode);
  if (a.rows != 25) VideoSetRows(a.rows);
  // Written after the mode and the rows so that the description's height is the one that stays, 8
  // for the 50-row machines.
  SetBdaWord(BdaCharHeight, a.charHeight);
  video::ProgramCursor();
}

const bool booted = (ResetPc(VgaColour25Adapter), true);

}  // namespace

void ResetPc(const AdapterDescription& adapter) {
  (void)booted;
  current = adapter;
  // Hooks go first, so the mode set below cannot call a host through them. A host must therefore
  // install its hooks after ResetPc, not before.
  ResetHooks();
  ResetMemory();
  ResetPorts();
  ResetSpeaker();
  video::ResetState(adapter.dccActive, adapter.dccAlternate);
  WriteRomTables(adapter);
  WriteEquipment(adapter);
  ResetKeyboard();
  StartVideo(adapter);
  // StartVideo went through Int10 like a program's own call; this second reset starts the video
  // state afresh after it, and the cursor is programmed once more on top.
  video::ResetState(adapter.dccActive, adapter.dccAlternate);
  video::ProgramCursor();
}

const AdapterDescription& CurrentAdapter() { return current; }

}  // namespace pc
