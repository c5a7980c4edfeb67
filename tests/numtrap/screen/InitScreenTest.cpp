// Adapter detection over every machine description.
#include <gtest/gtest.h>

#include "numtrap/screen/Screen.h"
#include "platform/pc/Adapter.h"
#include "platform/pc/Video.h"

namespace {

struct Row {
  const pc::AdapterDescription* adapter;
  std::uint16_t segment;
  std::uint8_t displayCode;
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
    EXPECT_EQ(pc::VideoCalls().cursorEmulation, row.emulation ? 1u : 0u);
  }
}

}  // namespace
