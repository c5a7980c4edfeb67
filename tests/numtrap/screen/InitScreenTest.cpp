// Adapter detection over every machine description.
#include <gtest/gtest.h>

#include "numtrap/screen/Screen.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/Video.h"

namespace {

// Runs InitScreen on modelled machines and compares the segment, display code and snow check it
// leaves in globals with tables of expected values. The first table has the standard adapters as
// they start up. The second changes a copy of a description, or the video mode, to reach single
// branches of the detection. Each run must install the machine, set any mode and reset the screen
// state before InitScreen, which detects what it finds at that moment.
struct Row {
  const pc::AdapterDescription* adapter;
  std::uint16_t segment;
  std::uint8_t displayCode;
  // Does not follow from the display code: the CGA, PCjr, Convertible and 3270 rows all report 2,
  // but only the CGA ones need the check.
  bool snowCheck;
  std::uint8_t machineModel;
  bool emulation;  // cursor emulation switched on
};

const Row rows[] = {
    {&pc::MdaAdapter, 0xB000, 1, false, 0xFF, false},
    {&pc::CgaAdapter, 0xB800, 2, true, 0xFF, false},
    {&pc::EgaColourAdapter, 0xB800, 4, false, 0xFC, false},
    {&pc::EgaMonoAdapter, 0xB000, 5, false, 0xFC, false},
    {&pc::CgaInactiveEgaAdapter, 0xB800, 2, true, 0xFE, false},
    {&pc::VgaColour25Adapter, 0xB800, 8, false, 0xFC, true},
    {&pc::VgaColour50Adapter, 0xB800, 8, false, 0xFC, true},
    {&pc::VgaMono25Adapter, 0xB000, 7, false, 0xFC, true},
    {&pc::VgaMono50Adapter, 0xB000, 7, false, 0xFC, true},
    {&pc::PcJrAdapter, 0xB800, 2, false, 0xFD, false},
    {&pc::ConvertibleLcdAdapter, 0xB800, 2, false, 0xF9, false},
    {&pc::Pc3270Adapter, 0xB800, 2, false, 0xFE, false},
};

TEST(InitScreen, EveryAdapter) {
  // A description added without a row here fails the test at once, rather than going untested.
  ASSERT_EQ(std::size(rows), pc::AdapterCount);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.adapter->name);
    pc::ResetPc(*row.adapter);
    ResetScreen();
    InitScreen();
    EXPECT_EQ(VideoSegment, row.segment);
    EXPECT_EQ(DisplayCode, row.displayCode);
    EXPECT_EQ(SnowCheck, row.snowCheck);
    EXPECT_EQ(MachineModel, row.machineModel);
    // The count is for one machine, as two VGA rows in a row both expect 1. In both tables
    // emulation goes with display codes 7, 8 and 12 only.
    EXPECT_EQ(pc::VideoCalls().cursorEmulation, row.emulation ? 1u : 0u);
  }
}

}  // namespace

namespace {

// Machines beside the standard ones: a changed description, then a mode.
struct Variant {
  const char* what;
  const pc::AdapterDescription* base;
  // Null leaves the base as it is. A plain function pointer is enough because the lambdas capture
  // nothing.
  void (*change)(pc::AdapterDescription&);
  std::uint8_t mode;  // 0xFF: keep the start-up mode
  // Follows the current mode, not the display code: the EGA colour variant in mode 7 expects B000h
  // but still code 4.
  std::uint16_t segment;
  std::uint8_t displayCode;
  bool snowCheck;
  bool emulation;
};

// A row that switches to mode 7 on a machine without it must first add bit 7 to modes. For the
// CGA, the snow check is expected in modes 2 and 6 but not in the 40-column modes 0 and 1.
const Variant variants[] = {
    {"CGA in mode 0 (40 columns, no colour burst)", &pc::CgaAdapter, nullptr, 0, 0xB800, 2, false, false},
    {"CGA in mode 1", &pc::CgaAdapter, nullptr, 1, 0xB800, 2, false, false},
    {"CGA in mode 2", &pc::CgaAdapter, nullptr, 2, 0xB800, 2, true, false},
    {"CGA in graphics mode 6", &pc::CgaAdapter, nullptr, 6, 0xB800, 2, true, false},
    {"PCjr in mode 2", &pc::PcJrAdapter, nullptr, 2, 0xB800, 2, false, false},
    {"Convertible on an external CRT", &pc::ConvertibleLcdAdapter,
     [](pc::AdapterDescription& a) { a.convertibleMonitor = 0x5153; }, 0xFF, 0xB800, 2, true, false},
    {"Convertible skips the later checks", &pc::ConvertibleLcdAdapter,
     [](pc::AdapterDescription& a) { a.convertibleMonitor = 0x5153; a.bios = pc::VideoBios::Vga; a.dccActive = 8; },
     0xFF, 0xB800, 2, true, false},
    {"model from the configuration table, not the ROM", &pc::CgaAdapter,
     [](pc::AdapterDescription& a) { a.hasSystemConfig = true; a.configModel = 0xFD; }, 0xFF, 0xB800, 2, false, false},
    {"ROM byte when the configuration service fails", &pc::CgaAdapter,
     [](pc::AdapterDescription& a) { a.configModel = 0xFD; }, 0xFF, 0xB800, 2, true, false},
    {"3270 PC with the monochrome display", &pc::Pc3270Adapter,
     [](pc::AdapterDescription& a) { a.modes |= 1u << 7; }, 7, 0xB000, 1, false, false},
    {"3270 PC with a VGA BIOS: the 3270 table ends detection", &pc::Pc3270Adapter,
     [](pc::AdapterDescription& a) { a.bios = pc::VideoBios::Vga; a.dccActive = 8; }, 0xFF, 0xB800, 2, false, false},
    {"3270 table reporting no adapter (0FFh)", &pc::Pc3270Adapter,
     [](pc::AdapterDescription& a) { a.adapterType3270 = 0xFF; }, 0xFF, 0xB800, 2, true, false},
    {"display combination: unknown display (0FFh)", &pc::VgaColour25Adapter,
     [](pc::AdapterDescription& a) { a.dccActive = 0xFF; }, 0xFF, 0xB800, 0xFF, false, false},
    {"display combination: CGA display (2) on a VGA", &pc::VgaColour25Adapter,
     [](pc::AdapterDescription& a) { a.dccActive = 2; }, 0xFF, 0xB800, 2, false, false},
    {"display combination: EGA colour (4)", &pc::VgaColour25Adapter,
     [](pc::AdapterDescription& a) { a.dccActive = 4; }, 0xFF, 0xB800, 4, false, false},
    {"display combination: MCGA colour (12)", &pc::VgaColour25Adapter,
     [](pc::AdapterDescription& a) { a.dccActive = 12; }, 0xFF, 0xB800, 12, false, true},
    {"VGA in 40 columns", &pc::VgaColour25Adapter, nullptr, 1, 0xB800, 8, false, true},
    {"EGA colour seen from mode 7 on its other display", &pc::EgaColourAdapter,
     [](pc::AdapterDescription& a) { a.modes |= 1u << 7; }, 7, 0xB000, 4, false, false},
};

TEST(InitScreen, Variants) {
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    // The change works on a copy, since other variants and the first table point at the same
    // description.
    pc::AdapterDescription a = *v.base;
    if (v.change) v.change(a);
    pc::ResetPc(a);
    // Comes after ResetPc, which puts the machine in its start-up mode, and before InitScreen,
    // which reads the mode.
    if (v.mode != 0xFF) pc::VideoSetMode(v.mode);
    ResetScreen();
    InitScreen();
    EXPECT_EQ(VideoSegment, v.segment);
    EXPECT_EQ(DisplayCode, v.displayCode);
    EXPECT_EQ(SnowCheck, v.snowCheck);
    EXPECT_EQ(pc::VideoCalls().cursorEmulation, v.emulation ? 1u : 0u);
  }
}

}  // namespace
