// One activation over a screen of numbers: the bar, highlight and
// classification, moves, help, F6 and F5, and Esc giving back the screen
// exactly; then every kind of save with the log's exact bytes.
#include "tests/realdos/NumtrapDos.h"

using namespace numtrapdos;

namespace {

class DosBoxPopup : public NumtrapDosTest {};

TEST_F(DosBoxPopup, BarMovesHelpSettingsAndEscGivesTheScreenBack) {
  Script("S.TXT", {"SHOW SCREEN.TXT", "PAINT 2 1 8 1E", "SNAP",
                   "KEYS DOWN HOTKEY UP UP F1 \"x\" F6 \"212\" ENTER F5 \"other.txt\" ENTER ESC", "HOT", "SNAP",
                   "STATUS"});
  ASSERT_TRUE(Run(DosLines({"@echo off", "NUMTRAP log.txt 313 detroit.dat", "TESTDRV S.TXT A"})));
  // the hot key pressed with the bar open is swallowed and opens no second bar
  ASSERT_EQ(DriverLog("A"), (std::vector<std::string>{"HOT taken", "HOT inside taken", "POPUP done", "STATUS 0"}));
  ASSERT_EQ(SnapCount("A"), 24);
  const Snapshot before = Snap("A", 1);

  const Snapshot first = Snap("A", 2);  // the bar, as the first key is read
  EXPECT_EQ(first.Text(25, 1, 20), "DETROIT     Local   ") << ScreenText(first);
  EXPECT_EQ(first.Text(25, 23, 58), StatusText("313", "DETROIT"));
  const std::string barAttrs = first.Attrs(25);
  EXPECT_EQ(barAttrs.substr(0, 20), std::string(7, char(OkColor)) + std::string(5, char(BarColor)) +
                                        std::string(5, char(OkColor)) + std::string(3, char(BarColor)));
  EXPECT_EQ(barAttrs.substr(22, 2), std::string(2, char(KeyColor)));
  EXPECT_EQ(barAttrs.substr(65, 14), std::string(14, char(FrameColor)));
  EXPECT_EQ(first.Attrs(1).substr(18, 12), std::string(12, char(Highlight)));
  EXPECT_EQ(first.Attr(1, 18), 0x07);

  const Snapshot down = Snap("A", 3);
  EXPECT_EQ(down.Attrs(2).substr(18, 8), std::string(8, char(Highlight)));
  EXPECT_EQ(down.Attr(1, 19), 0x07) << "the highlight left row 1";
  EXPECT_EQ(Snap("A", 5).Attr(1, 19), Highlight) << "Up on the first number stays there";

  EXPECT_EQ(Snap("A", 6).Text(25, 1, 79),
            "   <RET>-Save Num   #-Enter Num   F5-Output File   F6-A_Code   F10-Line Save   ");
  EXPECT_EQ(Snap("A", 7).Text(25, 23, 58), StatusText("313", "DETROIT")) << "the key after help is spent";
  EXPECT_EQ(Snap("A", 8).Text(25, 12, 21), "Default Area Code:313");
  EXPECT_EQ(Snap("A", 12).Text(25, 45, 3), "212");
  EXPECT_EQ(Snap("A", 13).Text(25, 1, 12), "Output File:");
  EXPECT_EQ(Get("OTHER.TXT").substr(0, 6), "Number") << "F5 made the new log with its header";

  const Snapshot after = Snap("A", 24);
  EXPECT_EQ(after.cells, before.cells) << ScreenText(after);
  EXPECT_EQ(after.cursorRow, before.cursorRow);
  EXPECT_EQ(after.cursorCol, before.cursorCol);
  EXPECT_EQ(after.cursorStart, before.cursorStart);
  EXPECT_EQ(after.cursorEnd, before.cursorEnd);
}

TEST_F(DosBoxPopup, EverySaveKindWritesItsLogLine) {
  const std::string header =
      "Number       Loc/Nwk   Description                                NumTrap 2.00 \r\n"
      "============ = ====== =========================================================\r\n";
  Put("LOG.TXT", header + "\x1aleft by an editor");  // the end mark and what follows it go
  Script("S.TXT", {"SHOW SCREEN.TXT",
                   "KEYS ENTER \"Motor\" ENTER F10 END ENTER \"Goth\" ENTER",
                   "KEYS \"2125550000\" ENTER \"Typed\" ENTER ENTER ESC F5 CTRLX \"new.txt\" ENTER",
                   "KEYS ENTER ENTER", "HOTCTX"});
  ASSERT_TRUE(Run(DosLines({"@echo off", "NUMTRAP log.txt 313 detroit.dat", "TESTDRV S.TXT A"})));
  // the pop-up wrote the log in between, with its own PSP and DTA, and a
  // DOS call of its failed (F5 to a new file)
  const std::vector<std::string> log = DriverLog("A");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
            (std::vector<std::string>{"HOT taken", "PSP DTA kept", "BREAK kept"}));
  EXPECT_TRUE(log[3] == "ERROR kept" || log[3] == "ERROR not settable here") << log[3];
  EXPECT_EQ(Get("LOG.TXT"), header + DosLines({
                                         "313-225-0199 ! DETRO* Motor",
                                         "313-356-4410 ! DETRO* Eastside",
                                         "212-555-0143   NYC  Goth",
                                         "212-555-0000   NYC  Typed",
                                     }));
  EXPECT_EQ(Get("NEW.TXT"), header + DosLines({"999-555-1234          "})) << "F5 moved the log";
}

}  // namespace
