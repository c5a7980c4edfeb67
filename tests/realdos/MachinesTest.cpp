// The same activation on each adapter DOSBox emulates: the bar on the last
// row in the scheme chosen at load, the cursor given back; VGA in 50 rows;
// a graphics screen refused untouched; a 40-column screen switched to 80.
#include "tests/realdos/NumtrapDos.h"

using namespace numtrapdos;

namespace {

struct Machine {
  const char* name;        // DOSBox's machine type
  unsigned char mode;      // text mode at the prompt
  unsigned char barColor;  // BarColor of the scheme chosen at load
  unsigned char okColor;
};

void PrintTo(const Machine& m, std::ostream* os) { *os << m.name; }

class DosBoxMachine : public NumtrapDosTest, public ::testing::WithParamInterface<Machine> {};

TEST_P(DosBoxMachine, BarOnTheLastRowAndTheCursorBack) {
  const Machine& m = GetParam();
  Script("A.TXT", {"SHOW SCREEN.TXT", "SNAP", "KEYS DOWN ESC", "HOT", "SNAP"});
  ASSERT_TRUE(Run(DosLines({"@echo off", "NUMTRAP log.txt 313 detroit.dat", "TESTDRV A.TXT A"}), m.name));
  ASSERT_EQ(DriverLog("A"), (std::vector<std::string>{"HOT taken", "POPUP done"}));
  const Snapshot before = Snap("A", 1), bar = Snap("A", 2), after = Snap("A", 4);
  EXPECT_EQ(bar.mode, m.mode);
  EXPECT_EQ(bar.Text(25, 23, 58), StatusText("313", "DETROIT")) << ScreenText(bar);
  EXPECT_EQ(bar.Text(25, 1, 20), "DETROIT     Local   ");
  EXPECT_EQ(bar.Attr(25, 30), m.barColor);
  EXPECT_EQ(bar.Attr(25, 1), m.okColor);
  EXPECT_EQ(bar.Attr(1, 19), Highlight);
  EXPECT_EQ(after.cells, before.cells) << ScreenText(after);
  EXPECT_EQ(after.cursorRow, before.cursorRow);
  EXPECT_EQ(after.cursorCol, before.cursorCol);
  // a monochrome BIOS reporting the colour-style 6-7 gets its two-line underline
  const bool monoUnderline = m.mode == 7 && before.cursorStart == 6 && before.cursorEnd == 7;
  EXPECT_EQ(after.cursorStart, monoUnderline ? 12 : before.cursorStart);
  EXPECT_EQ(after.cursorEnd, monoUnderline ? 13 : before.cursorEnd);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DosBoxMachine,
                         ::testing::Values(Machine{"cga", 3, BarColor, OkColor},
                                           Machine{"hercules", 7, Mono, Mono},
                                           Machine{"ega", 3, BarColor, OkColor},
                                           Machine{"vgaonly", 3, BarColor, OkColor}),
                         [](const ::testing::TestParamInfo<Machine>& i) { return std::string(i.param.name); });

class DosBoxScreens : public NumtrapDosTest {};

TEST_F(DosBoxScreens, FiftyRowsGraphicsAndFortyColumns) {
  Script("A.TXT", {"ROWS50", "SHOW SCREEN.TXT", "KEYS ESC", "HOT"});
  Script("B.TXT", {"MODE 13", "HOT", "STATUS", "MODE 3"});
  Script("C.TXT", {"MODE 1", "SHOW SCREEN.TXT", "KEYS ESC", "HOT", "SNAP"});
  ASSERT_TRUE(Run(DosLines({"@echo off", "NUMTRAP log.txt 313", "TESTDRV A.TXT A", "TESTDRV B.TXT B",
                            "TESTDRV C.TXT C"})));
  const Snapshot tall = Snap("A", 1);
  EXPECT_EQ(tall.rows, 50);
  EXPECT_EQ(tall.Text(50, 23, 58), StatusText("313", "None")) << ScreenText(tall);
  EXPECT_EQ(tall.Text(25, 1, 10), std::string(10, ' '));

  EXPECT_EQ(DriverLog("B"), (std::vector<std::string>{"HOT taken", "POPUP done", "STATUS 0"}));
  EXPECT_EQ(SnapCount("B"), 0) << "no key is read over a graphics screen";

  const Snapshot wide = Snap("C", 1), after = Snap("C", 2);
  EXPECT_EQ(wide.mode, 3);
  EXPECT_EQ(wide.cols, 80);
  EXPECT_EQ(wide.Text(25, 1, 22), " No numbers on screen ") << "the switch cleared the screen";
  EXPECT_EQ(after.mode, 3) << "the screen stays in 80 columns";
}

}  // namespace
