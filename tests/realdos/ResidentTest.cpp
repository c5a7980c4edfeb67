// Staying resident: the banner, the second start refused, Alt-X with the
// notice and a fresh load; a bystander holding one of the kit's vectors
// (the copy stays, its hot key dead); the DOS-idle activation.
#include <algorithm>
#include <iostream>

#include "tests/realdos/NumtrapDos.h"
#include "tests/realdos/ResidentBudget.h"

using namespace numtrapdos;

namespace {

class DosBoxResident : public NumtrapDosTest {};

// The row of the screen whose text starts with text, 0 if none.
int RowOf(const Snapshot& s, const std::string& text) {
  // Only text standing in column 1 counts, and the topmost such row wins; a snapshot that did not
  // parse gives empty rows, so no text is found there.
  for (int r = 1; r <= s.rows; ++r)
    if (s.Chars(r).compare(0, text.size(), text) == 0) return r;
  return 0;
}

// One corner, 46 fills and one corner make the 48 columns that the checks cut out with Text(row,
// 1, 48).
std::string Box(char left, char fill, char right) {
  return std::string(1, left) + std::string(46, fill) + std::string(1, right);
}

TEST_F(DosBoxResident, BannerRefusalUnloadAndReload) {
  Script("M.TXT", {"MEM"});
  Script("A.TXT", {"SNAP", "MEM"});
  // The first SNAP must come before the keys: it holds the refusal that the second start has just
  // printed, while the SNAP after WAITGONE holds the removal notice.
  Script("B.TXT", {"SNAP", "KEYS ALTX", "HOT", "WAITGONE", "SNAP", "MEM"});
  // The order carries the test: M measures memory with nothing resident, A measures it with the
  // copy loaded, B sees the refusal and then removes the copy, and C repeats A's script after a
  // fresh load.
  ASSERT_TRUE(Run(DosLines({"@echo off", "TESTDRV M.TXT M", "NUMTRAP log.txt 313 detroit.dat",
                            KeepErrorLevel("RC.TXT"), "TESTDRV A.TXT A", "NUMTRAP",
                            KeepErrorLevel("RC.TXT"), "TESTDRV B.TXT B", "NUMTRAP log.txt 313",
                            "TESTDRV A.TXT C"})));
  // the copy's whole memory, program and environment, is free again
  const std::vector<std::string> free = DriverLog("M");
  ASSERT_EQ(free.size(), 1u);
  // MEM is the last command of B's script and runs after the removal, so its line must equal M's
  // to the character.
  EXPECT_EQ(DriverLog("B").back(), free[0]);
  ASSERT_EQ(DriverLog("A").size(), 1u);
  EXPECT_NE(DriverLog("A")[0], free[0]) << "resident, it holds memory";
  // The number starts after four characters and counts paragraphs of 16 bytes: a difference of
  // 1,976 gives 31,616 bytes, and the bound of 32,768 allows 2,048.
  const long resident = (std::stol(free[0].substr(4)) - std::stol(DriverLog("A")[0].substr(4))) * 16;
  std::cout << "DOSBox: " << free[0] << " before, " << DriverLog("A")[0] << " with NUMTRAP: " << resident
            << " bytes resident\n";
  EXPECT_LE(resident, ResidentBudgetBytes);
  const Snapshot banner = Snap("A", 1);
  EXPECT_EQ(banner.Chars(1), std::string(80, ' ')) << ScreenText(banner);
  EXPECT_EQ(banner.Text(2, 1, 48), Box(char(201), char(205), char(187)));
  // The left edge, the title with its spaces (15 characters), 31 spaces and the right edge add up
  // to 48.
  EXPECT_EQ(banner.Text(3, 1, 48), "\xBA Num Trap 2.00 " + std::string(31, ' ') + "\xBA");
  EXPECT_EQ(banner.Text(4, 1, 48), "\xBA        Control-LeftShift-A to activate.      \xBA");
  EXPECT_EQ(banner.Text(5, 1, 48), Box(char(200), char(205), char(188)));
  EXPECT_EQ(banner.Attr(2, 1), FrameColor);
  EXPECT_EQ(banner.Attr(3, 1), FrameColor);
  EXPECT_EQ(banner.Attr(3, 2), BarColor);
  EXPECT_EQ(banner.Attr(4, 47), BarColor);

  const Snapshot refused = Snap("B", 1);
  // The row depends on where the cursor stood, so it is looked up and the second line is expected
  // just below it.
  const int line = RowOf(refused, "Num Trap 2.00  has already been loaded.");
  ASSERT_NE(line, 0) << ScreenText(refused);
  EXPECT_EQ(refused.Text(line + 1, 1, 36), "Hit Control-LeftShift-A to activate.");
  EXPECT_EQ(ErrorLevel("RC.TXT"), 0) << "resident and already loaded end with 0";

  EXPECT_EQ(DriverLog("B"), (std::vector<std::string>{"HOT taken", "POPUP done", "GONE", free[0]}));
  // The pop-up's read of Alt-X leaves a snapshot too, so B's are 1 the refusal, 2 the pop-up and 3
  // the notice.
  const Snapshot removed = Snap("B", 3);
  const int notice = RowOf(removed, "Num Trap 2.00  has been removed from memory");
  ASSERT_NE(notice, 0) << ScreenText(removed);
  // A notice on row 1 would fail here, since row 0 gives an empty string and not 80 spaces.
  EXPECT_EQ(removed.Chars(notice - 1), std::string(80, ' '));
  EXPECT_EQ(removed.Attr(notice, 1), NoticeColor);

  const Snapshot again = Snap("C", 1);
  EXPECT_EQ(again.Text(2, 1, 48), Box(char(201), char(205), char(187))) << ScreenText(again);
}

TEST_F(DosBoxResident, ABystanderOnTheClockKeepsTheCopyWithItsHotKeyDead) {
  Script("A.TXT", {"KEYS ALTX", "HOT", "WAITGONE 18", "HOT", "STATUS"});
  Script("B.TXT", {"SNAP"});
  // BYSTAND must start after NUMTRAP, so that it hooks in front of the copy and the removal finds
  // a vector that is no longer the copy's own.
  ASSERT_TRUE(Run(DosLines({"@echo off", "NUMTRAP log.txt 313", "BYSTAND", "TESTDRV A.TXT A",
                            "NUMTRAP log.txt 313", "TESTDRV B.TXT B"})));
  // The first HOT opens the pop-up, whose Alt-X cannot remove the copy; the second is passed on,
  // which shows the hot key dead.
  EXPECT_EQ(DriverLog("A"), (std::vector<std::string>{"HOT taken", "POPUP done", "STILL resident",
                                                      "HOT passed", "STATUS 4"}));
  const Snapshot s = Snap("B", 1);
  EXPECT_NE(RowOf(s, "Num Trap 2.00  has already been loaded."), 0) << ScreenText(s);
  EXPECT_EQ(RowOf(s, "Num Trap 2.00  has been removed from memory"), 0);
}

TEST_F(DosBoxResident, PopsUpFromDosIdleWhileDosIsBusyAndDropsWithoutASafeMoment) {
  // The one ESC serves the pop-up that HOTIDLE brings up; HOTBUSY's activation is dropped before
  // it would need a key.
  Script("A.TXT", {"SHOW SCREEN.TXT", "KEYS ESC", "HOTIDLE", "HOTBUSY", "STATUS"});
  ASSERT_TRUE(Run(DosLines({"@echo off", "NUMTRAP log.txt 313", "TESTDRV A.TXT A"})));
  EXPECT_EQ(DriverLog("A"), (std::vector<std::string>{"HOT taken", "PENDING while InDOS", "POPUP done",
                                                      "HOT taken", "DROPPED", "STATUS 0"}));
  EXPECT_EQ(SnapCount("A"), 1) << "the dropped activation read no key";
  const Snapshot bar = Snap("A", 1);
  // 58 columns from column 23 reach column 80, the end of the bottom row.
  EXPECT_EQ(bar.Text(25, 23, 58), StatusText("313", "None")) << ScreenText(bar);
}

}  // namespace
