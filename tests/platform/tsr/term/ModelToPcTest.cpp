/*
 * Checks how a terminal screen model is carried over to the simulated PC. The tests reset the PC,
 * feed escape sequences to a ScreenModel, call the conversion, and read the result back from video
 * memory, the BIOS data area or the hardware cursor.
 */
#include "platform/tsr/term/ModelToPc.h"

#include <gtest/gtest.h>

#include "platform/pc/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/tsr/term/HostState.h"
#include "platform/tsr/term/Renderer.h"

using namespace termhost;

namespace {

// A cell takes two bytes, the character at the even offset and the attribute after it: row 0,
// column 5 is at 10 and 11.
std::uint8_t Ch(int row, int col) {
  return pc::ReadByte(pc::ColourSeg, std::uint16_t(2 * (row * PcColumns + col)));
}
std::uint8_t Attr(int row, int col) {
  return pc::ReadByte(pc::ColourSeg, std::uint16_t(2 * (row * PcColumns + col) + 1));
}

}  // namespace

TEST(ModelToPc, CellsBecomeCodePage437AndNearestAttributes) {
  pc::ResetPc(pc::VgaColour25Adapter);
  termmodel::ScreenModel m(3, 90);
  // Columns: A and B at 0 and 1, the accented e at 3, the wide character at 5 and 6, the bar at 7,
  // R at 9, X at 11.
  m.Feed("\x1b[1;34mAB\x1b[0m e\xcc\x81 \xe4\xb8\xad| \x1b[7mR\x1b[0m \x1b[38;2;255;0;0;48;5;21mX");
  std::vector<std::uint8_t> wide;
  CopyModelToPc(m, 3, pc::ColourSeg, false, wide);
  EXPECT_EQ(Ch(0, 0), 'A');
  EXPECT_EQ(Attr(0, 0), 0x09);  // bold blue: bright blue on black
  EXPECT_EQ(Ch(0, 3), 0x82);    // e + combining acute
  EXPECT_EQ(Attr(0, 3), 0x07);
  EXPECT_EQ(Ch(0, 5), '?');     // a wide character without a glyph...
  EXPECT_EQ(Ch(0, 6), ' ');     // ...and its filler
  EXPECT_EQ(wide[5], WideLeft);
  EXPECT_EQ(wide[6], WideRight);
  EXPECT_EQ(Ch(0, 7), '|');
  EXPECT_EQ(Attr(0, 9), 0x70);  // reverse
  EXPECT_EQ(Attr(0, 11), 0x1C);  // RGB red on 256-colour blue
  EXPECT_EQ(Ch(2, 79), ' ');
}

TEST(ModelToPc, BiosDataAreaOfTheActivation) {
  pc::ResetPc(pc::VgaColour25Adapter);
  termmodel::ScreenModel m(40, 100);
  m.Feed("\x1b[12;34H\x1b[?25l");
  SetBiosForActivation(m, PcRowsFor(m.Rows()), false);
  EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 3);
  EXPECT_EQ(pc::BdaWord(pc::BdaColumns), 80);
  EXPECT_EQ(pc::BdaByte(pc::BdaRowsMinusOne), 39);
  pc::HardwareCursor hw = pc::VideoHardwareCursor();
  // The sequence 12;34 counts from 1, the PC cursor from 0.
  EXPECT_EQ(hw.row, 11);
  EXPECT_EQ(hw.col, 33);
  EXPECT_FALSE(hw.visible);
  SetBiosForActivation(m, 40, true);
  EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 7);
  EXPECT_EQ(PcRowsFor(500), MaxPcRows);
}
