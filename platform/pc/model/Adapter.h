#pragma once
// One description per machine: which video BIOS answers which service and
// how, the model bytes, the display memory in use and the start-up mode.
// ResetPc builds the whole PC from one of them. Until the first ResetPc the
// PC is a VGA colour in 25 rows.
#include <cstddef>
#include <cstdint>

namespace pc {

// Who answers int 10h beyond the services every PC has.
enum class VideoBios : std::uint8_t {
  Pc,           // motherboard BIOS with an MDA or a CGA
  PcJr,         // PCjr video gate array (no snow)
  Convertible,  // PC Convertible: answers AH=15h
  Ega,          // EGA BIOS: answers AH=12h BL=10h, not AX=1A00h
  Vga,          // VGA BIOS: also AX=1A00h and AH=12h BL=34h
};

struct AdapterDescription {
  const char* name;
  // System board.
  std::uint8_t romModel;        // byte at F000:FFFE
  bool hasSystemConfig;         // int 15h AH=C0h answers (else carry set)
  std::uint8_t configModel;     // bytes 2 and 3 of its table
  std::uint8_t configSubmodel;
  // Video.
  VideoBios bios;
  std::uint32_t modes;          // bit n set: video mode n can be set (n < 32)
  bool hasColourStatus;         // port 3DAh present (a colour card or EGA/VGA colour)
  std::uint8_t dccActive;       // AX=1A00h BL and BH (VGA only)
  std::uint8_t dccAlternate;
  bool egaMono;                 // EGA information: BH, the EGA's display is monochrome
  bool egaInactive;             // bit 3 of 0040:0087: the EGA is not the active adapter
  std::uint8_t egaMemory;       // BL of AH=12h BL=10h: 0 = 64 KiB .. 3 = 256 KiB
  std::uint8_t egaSwitches;     // 0040:0088: low nibble switches (CL), high nibble features (CH)
  std::uint16_t convertibleMonitor;  // first word of the AH=15h table (0x5140 LCD)
  bool is3270;                  // AH=30h returns a table at CX:DX
  std::uint8_t adapterType3270; // its third byte
  // Start-up state.
  std::uint8_t initialMode;
  std::uint8_t rows;            // text rows after start-up (25, 43 or 50)
  std::uint8_t charHeight;      // scan lines of the character cell in that row count
};

extern const AdapterDescription MdaAdapter;
extern const AdapterDescription CgaAdapter;
extern const AdapterDescription EgaColourAdapter;
extern const AdapterDescription EgaMonoAdapter;
extern const AdapterDescription CgaInactiveEgaAdapter;  // CGA active, an EGA on a mono display
extern const AdapterDescription VgaColour25Adapter;
extern const AdapterDescription VgaColour50Adapter;
extern const AdapterDescription VgaMono25Adapter;
extern const AdapterDescription VgaMono50Adapter;
extern const AdapterDescription PcJrAdapter;
extern const AdapterDescription ConvertibleLcdAdapter;
extern const AdapterDescription Pc3270Adapter;

// Every description above, for tables of cases.
extern const AdapterDescription* const AllAdapters[];
extern const std::size_t AdapterCount;

// Clears the whole PC (memory, ports, keyboard, speaker, hooks, counters) and
// builds it from the description: ROM bytes, BIOS data area, the start-up
// mode set with its rows. The description is copied.
void ResetPc(const AdapterDescription& adapter);
const AdapterDescription& CurrentAdapter();

}  // namespace pc
