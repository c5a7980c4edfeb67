// The bar over the sample screen: texts, colours, keys, saves.
#include <unistd.h>

#include "tests/e2e/Fixture.h"

namespace e2e {

TEST_F(Numtrap, BarOnTheLastRowWithItsTextsAndColours) {
  Load();
  ShowNumbers();
  PopUp();
  // The expected text ends at column 78, so the colour table below is what covers columns 79 and
  // 80.
  EXPECT_EQ(tm->Row(25),
            "DETROIT     Local     F1-Help  Default Area:313  Local:DETROIT   Num Trap 2.00");
  // Columns count from 1 along the text above: "F1" starts at 23 and "-Help" at 25, the area code
  // at 45, the second "DETROIT" at 56 and the title at 66. Column 48 is a blank that still carries
  // a colour.
  struct Cell {
    int col, attr;
  } cells[] = {{1, OkColor},   {13, OkColor},    {20, BarColor},  {23, KeyColor},
               {25, BarColor}, {32, KeyColor},   {45, OkColor},   {48, KeyColor},
               {56, OkColor},  {66, FrameColor}, {79, FrameColor}, {80, BarColor}};
  for (const Cell& c : cells) EXPECT_EQ(AttrAt(*tm, 25, c.col), c.attr) << "column " << c.col;
  // the first number is highlighted, its neighbours are not
  for (int col = 31; col <= 42; ++col) EXPECT_EQ(AttrAt(*tm, 5, col), HighlightColor) << col;
  // The twelve characters of 313-225-0199 fill columns 31 to 42, so 30 and 43 are the cells just
  // outside the highlight.
  EXPECT_EQ(AttrAt(*tm, 5, 30), -1);
  EXPECT_EQ(AttrAt(*tm, 5, 43), -1);
  Close();
}

TEST_F(Numtrap, MovingAndEscRestoreTheScreenCellForCell) {
  Load();
  ShowNumbers();
  // Taken only after ShowNumbers has seen the prompt return; a screen still being written would
  // make the later comparison fail.
  const auto before = tm->ScreenWithColours();
  const std::string cursor = tm->Cursor();
  PopUp();
  tm->Keys({"Down"});
  // The number on row 6 starts at column 33, those on rows 5 and 7 at 31. Waiting for each
  // highlight ties every key to its own move.
  ASSERT_TRUE(WaitUntil([&] { return AttrAt(*tm, 6, 33) == HighlightColor; })) << tm->Dump();
  // the row left behind looks as before, in the terminal's own colours
  EXPECT_EQ(AttrAt(*tm, 5, 31), -1);
  tm->Keys({"Down"});
  ASSERT_TRUE(WaitUntil([&] { return AttrAt(*tm, 7, 31) == HighlightColor; })) << tm->Dump();
  tm->Keys({"Up"});
  ASSERT_TRUE(WaitUntil([&] { return AttrAt(*tm, 6, 33) == HighlightColor; })) << tm->Dump();
  Close();
  // Close waits only for the title to leave the last row, so the whole screen is polled here, and
  // the cursor is read once it has settled.
  ASSERT_EQ(WaitScreen(before), "");
  EXPECT_EQ(tm->Cursor(), cursor);
  // the shell still gets its keys
  Shell("echo after-the-bar");
  EXPECT_TRUE(tm->WaitFor("after-the-bar"));
}

TEST_F(Numtrap, HelpLineUntilAnyKeyEvenEsc) {
  Load();
  ShowNumbers();
  PopUp();
  tm->Keys({"F1"});
  ASSERT_TRUE(tm->WaitForRow(25, "<RET>-Save Num   #-Enter Num   F5-Output File")) << tm->Dump();
  EXPECT_EQ(AttrAt(*tm, 25, 4), KeyColor);
  EXPECT_EQ(AttrAt(*tm, 25, 10), BarColor);
  // This Esc takes away only the help line; the one sent by Close shuts the bar.
  tm->Keys({"Escape"});
  ASSERT_TRUE(tm->WaitForRow(25, "F1-Help  Default Area:")) << tm->Dump();
  EXPECT_TRUE(BarUp());
  Close();
}

TEST_F(Numtrap, EverySaveKindWritesItsLogLine) {
  Load();
  ShowNumbers();
  PopUp();
  // Enter: a description typed into an empty field
  tm->Keys({"Enter"});
  ASSERT_TRUE(tm->WaitForRow(25, "Txt:")) << tm->Dump();
  tm->Type("first board");
  tm->Keys({"Enter"});
  ASSERT_TRUE(WaitLogLines(1)) << tm->Dump();
  // The log line may be there before the highlight has moved on, and F10 saves the highlighted
  // number, so both are awaited.
  ASSERT_TRUE(WaitUntil([&] { return AttrAt(*tm, 6, 33) == HighlightColor; })) << tm->Dump();
  // F10: the description from the row
  tm->Keys({"F10"});
  ASSERT_TRUE(WaitLogLines(2)) << tm->Dump();
  ASSERT_TRUE(WaitUntil([&] { return AttrAt(*tm, 7, 31) == HighlightColor; })) << tm->Dump();
  // a letter starts the description
  tm->Type("x");
  ASSERT_TRUE(tm->WaitForRow(25, "Txt:")) << tm->Dump();
  tm->Type("yz");
  tm->Keys({"Enter"});
  ASSERT_TRUE(WaitLogLines(3)) << tm->Dump();
  // a digit starts a typed number; the highlight stays
  ASSERT_TRUE(WaitUntil([&] { return AttrAt(*tm, 8, 31) == HighlightColor; })) << tm->Dump();
  // The opening digit counts as part of the number: "8" and "105551234" make 8105551234, logged as
  // 810-555-1234.
  tm->Type("8");
  ASSERT_TRUE(tm->WaitForRow(25, "Number:")) << tm->Dump();
  tm->Type("105551234");
  tm->Keys({"Enter"});
  ASSERT_TRUE(tm->WaitForRow(25, "Txt:")) << tm->Dump();
  tm->Type("typed");
  tm->Keys({"Enter"});
  ASSERT_TRUE(WaitLogLines(4)) << tm->Dump();
  Close();
  auto lines = LogLines();
  // WaitLogLines is content with more lines than asked for, so the exact count is what shows that
  // no key saved twice.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 12), "313-225-0199");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 11), "first board");
  EXPECT_EQ(lines[1].substr(0, 12), "313-662-4410");
  EXPECT_NE(lines[1].find("Ann Arbor"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2].substr(0, 12), "212-555-0143");
  // The "x" that opened the field is also its first character, hence "xyz" and not "yz".
  EXPECT_EQ(lines[2].substr(lines[2].size() - 4), " xyz");
  EXPECT_EQ(lines[3].substr(0, 12), "810-555-1234");
  EXPECT_EQ(lines[3].substr(lines[3].size() - 6), " typed");
}

TEST_F(Numtrap, OutputFileAndDefaultAreaCode) {
  Load();
  ShowNumbers();
  PopUp();
  tm->Keys({"F6"});
  ASSERT_TRUE(tm->WaitForRow(25, "Default Area Code:")) << tm->Dump();
  tm->Type("212");
  tm->Keys({"Enter"});
  ASSERT_TRUE(tm->WaitForRow(25, "Default Area:212")) << tm->Dump();
  tm->Keys({"F5"});
  ASSERT_TRUE(tm->WaitForRow(25, "Output File:")) << tm->Dump();
  tm->Type("other.txt");
  tm->Keys({"Enter"});
  ASSERT_TRUE(tm->WaitForRow(25, "F1-Help")) << tm->Dump();
  tm->Keys({"F10"});
  ASSERT_TRUE(WaitUntil([&] { return ws.Read("other.txt").find("313-225-0199") != std::string::npos; }))
      << tm->Dump();
  // rfind from position 0 matches only at the very start, so the new file must begin with the
  // header.
  EXPECT_EQ(ws.Read("other.txt").rfind("Number       Loc/Nwk", 0), 0u);
  Close();
  // the new default stays for the next activation
  PopUp();
  EXPECT_NE(tm->Row(25).find("Default Area:212"), std::string::npos);
  Close();
}

TEST_F(Numtrap, NoNumbersOnScreenClosesAfterOneKey) {
  Load();
  Shell("clear");
  ASSERT_TRUE(WaitUntil([&] { return tm->Row(1) == "$"; })) << tm->Dump();
  PopUp();
  EXPECT_EQ(tm->Row(25).substr(0, 22), " No numbers on screen ");
  EXPECT_EQ(AttrAt(*tm, 25, 2), AlertColor);
  tm->Type("q");
  ASSERT_TRUE(WaitUntil([&] { return !BarUp(); })) << tm->Dump();
  // The prompt without a "q" after it shows that the bar consumed the key.
  EXPECT_EQ(tm->Row(1), "$");
}

TEST_F(Numtrap, OutputWhileTheBarIsUpWaitsAndIsNotLost) {
  Load();
  ShowNumbers();
  // The quotes inside LATE-OUT''PUT keep the echoed command line from matching, so only real
  // output counts. "written" is created after the echo, so once it exists the text has left the
  // shell and its absence from the screen means it is being held.
  Shell("while [ ! -e go ]; do sleep 0.05; done; echo LATE-OUT''PUT; touch written");
  PopUp();
  ws.Write("go", "");
  ASSERT_TRUE(WaitUntil([&] { return access(ws.Path("written").c_str(), F_OK) == 0; })) << tm->Dump();
  EXPECT_FALSE(tm->Shows("LATE-OUTPUT"));
  EXPECT_TRUE(BarUp());
  Close();
  EXPECT_TRUE(tm->WaitFor("LATE-OUTPUT")) << tm->Dump();
}

// Esc and the next command in one write, as tmux passes them when they come
// within its escape-time: the bar closes, nothing is logged, the shell runs it.
TEST_F(Numtrap, EscJoinedToTypingClosesTheBarAndTheTypingReachesTheShell) {
  Load();
  ShowNumbers();
  PopUp();
  // The literal is split because a hex escape takes every hex digit that follows, and the "e" of
  // echo is one.
  tm->Bytes("\x1b" "echo after-''esc\r");
  ASSERT_TRUE(tm->WaitFor("after-esc")) << tm->Dump();
  EXPECT_FALSE(BarUp());
  // Had the bar taken the typing, the "e" could have started a description and the carriage return
  // saved it.
  EXPECT_TRUE(LogLines().empty()) << ws.Read("LIST.TXT");
  // Alt-X joined the same way still unloads
  PopUp();
  tm->Bytes("\x1bx");
  ASSERT_TRUE(tm->WaitFor("has been removed from memory")) << tm->Dump();
}

}  // namespace e2e
