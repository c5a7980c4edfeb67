/*
 * Checks how a terminal screen is carried over into the emulated PC's display memory and BIOS data
 * area. Escape text is fed to a ScreenModel, copied into the colour segment and read back there
 * cell by cell. The emulated memory is shared by all tests, so each resets it first. The last test
 * goes the whole way round: what was copied becomes the renderer's starting picture, and a changed
 * cell must come out at the right row of the terminal.
 */
#include "platform/tsr/linux/ModelToPc.h"

#include <gtest/gtest.h>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/tsr/linux/HostState.h"
#include "platform/tsr/linux/Renderer.h"

using namespace termhost;

namespace {

// A cell is two bytes, the character at the even offset and its attribute right after it, so row
// 2, column 79 is at 2 * (2 * 80 + 79) = 478.
std::uint8_t Ch(int row, int col) {
  return pc::ReadByte(pc::ColourSeg, std::uint16_t(2 * (row * PcColumns + col)));
}
std::uint8_t Attr(int row, int col) {
  return pc::ReadByte(pc::ColourSeg, std::uint16_t(2 * (row * PcColumns + col) + 1));
}

}  // namespace

TEST(ModelToPc, CellsBecomeCodePage437AndNearestAttributes) {
  pc::ResetPc(pc::VgaColour25Adapter);
  // Wider than the PC's 80 columns, so the copy has to cut each row and still start the next one
  // at its own offset.
  termmodel::ScreenModel m(3, 90);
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
  // The high digit is the background, 1 for blue, and the low digit the foreground, C for bright
  // red.
  EXPECT_EQ(Attr(0, 11), 0x1C);  // RGB red on 256-colour blue
  EXPECT_EQ(Ch(2, 79), ' ');
}

TEST(ModelToPc, BiosDataAreaOfTheActivation) {
  pc::ResetPc(pc::VgaColour25Adapter);
  termmodel::ScreenModel m(40, 100);
  // The terminal counts from 1 and the BIOS from 0, so 12;34 is expected as row 11, column 33;
  // ?25l hides the cursor.
  m.Feed("\x1b[12;34H\x1b[?25l");
  SetBiosForActivation(m, PcRowsFor(m.Rows()), false);
  EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 3);
  EXPECT_EQ(pc::BdaWord(pc::BdaColumns), 80);
  EXPECT_EQ(pc::BdaByte(pc::BdaRowsMinusOne), 39);
  pc::HardwareCursor hw = pc::VideoHardwareCursor();
  EXPECT_EQ(hw.row, 11);
  EXPECT_EQ(hw.col, 33);
  EXPECT_FALSE(hw.visible);
  // The last argument chooses monochrome, which shows as video mode 7 instead of 3.
  SetBiosForActivation(m, 40, true);
  EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 7);
  EXPECT_EQ(PcRowsFor(500), MaxPcRows);
}

// A terminal taller than display memory holds: display memory shows its
// bottom rows, the bar's row is the terminal's last, and frames are drawn
// over those rows.
TEST(ModelToPc, TallerTerminalsShowTheirBottomRows) {
  pc::ResetPc(pc::VgaColour25Adapter);
  termmodel::ScreenModel m(250, 80);
  m.Feed("\x1b[1;1HFIRST\x1b[47;1HTOP\x1b[250;1HLAST\x1b[240;5H");
  const int rows = PcRowsFor(m.Rows());
  ASSERT_EQ(rows, MaxPcRows);
  SetBiosForActivation(m, rows, false);
  std::vector<std::uint8_t> wide;
  CopyModelToPc(m, rows, pc::ColourSeg, false, wide);
  EXPECT_EQ(Ch(rows - 1, 0), 'L') << "the terminal's last row is display memory's last";
  EXPECT_EQ(Ch(0, 0), 'T') << "its first row is the terminal's row 47";
  EXPECT_EQ(pc::BdaByte(pc::BdaRowsMinusOne) + 1, rows);
  pc::HardwareCursor hw = pc::VideoHardwareCursor();
  // The cursor moves up by the rows cut off at the top. With the terminal's row 47 as the first
  // one shown, 46 are cut, so row 240, counted from 0 as 239, becomes 193.
  EXPECT_EQ(hw.row, 239 - (250 - rows));

  std::vector<std::uint8_t> cells;
  ReadDisplay(pc::ColourSeg, rows, cells);
  RenderState st;
  BeginRender(st, rows, 250, 80, false, cells.data(), wide);
  // Changed only after BeginRender has taken the old cells as its starting picture, so this one
  // character, L to B, is what the frame has to draw.
  cells[2 * std::size_t(rows - 1) * PcColumns] = 'B';
  std::string out;
  RenderFrame(st, cells.data(), {rows - 1, 0, false}, out);
  EXPECT_EQ(out.rfind("\x1b[250;1H", 0), 0u) << "drawn on the terminal's row 250: " << out;
}
