// Unload, the fallback key, other programs and screens.
#include <unistd.h>

#include "tests/e2e/Fixture.h"
#include "tests/support/Programs.h"

namespace e2e {

TEST_F(Numtrap, AltXUnloadsAndALaterStartLoadsAFreshCopy) {
  Load();
  ShowNumbers();
  PopUp();
  tm->Keys({"M-x"});
  ASSERT_TRUE(tm->WaitFor("Num Trap 2.00  has been removed from memory")) << tm->Dump();
  EXPECT_FALSE(BarUp());
  int row = 0;
  auto s = tm->Screen();
  for (int r = 0; r < int(s.size()); ++r)
    if (s[std::size_t(r)].find("has been removed") != std::string::npos) row = r + 1;
  EXPECT_EQ(AttrAt(*tm, row, 1), NoticeColor);
  // the hot keys are dead: they reach the shell like any key
  tm->Keys({"C-S-a"});
  tm->Keys({"C-\\"});
  Shell("echo still-here");
  ASSERT_TRUE(tm->WaitFor("still-here")) << tm->Dump();
  EXPECT_FALSE(BarUp());
  Shell("clear; " NUMTRAP_BUILD_DIR "/numtrap LIST.TXT 313");
  ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
  ASSERT_TRUE(WaitPrompt());
  ShowNumbers();
  PopUp();
  Close();
}

// The notice reads as plain text over a child that left a graphics charset
// and a pen in force; both are the child's again after it.
TEST_F(Numtrap, RemovalNoticeInPlainTextAndTheChildsStateAfterIt) {
  Load();
  Shell("printf '\\033[1;31m\\033(0'");
  ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  PopUp();
  tm->Keys({"M-x"});
  ASSERT_TRUE(tm->WaitFor("Num Trap 2.00  has been removed from memory")) << tm->Dump();
  Shell("printf 'qqqx\\033(B\\033[0m\\n'");
  int row = 0;
  ASSERT_TRUE(WaitUntil([&] {
    auto s = tm->Screen();
    for (std::size_t r = 0; r < s.size(); ++r)
      if (s[r] == "qqqx") row = int(r) + 1;
    return row > 0;
  })) << tm->Dump();
  // capture-pane -e carries pen and charset over from the rows before
  const auto screen = tm->ScreenWithColours();
  std::string all;
  for (const auto& r : screen) all += r + "\n";
  auto lineDrawingAt = [&](const std::string& text) {
    const auto at = all.find(text);
    const std::string before = all.substr(0, at);
    const auto shiftOut = before.rfind('\x0e'), shiftIn = before.rfind('\x0f');
    return at != std::string::npos && shiftOut != std::string::npos &&
           (shiftIn == std::string::npos || shiftIn < shiftOut);
  };
  EXPECT_FALSE(lineDrawingAt("Num Trap 2.00  has been removed")) << Printable(all);
  EXPECT_TRUE(lineDrawingAt("\nqqqx")) << "line drawing again\n" << Printable(all);
  const auto cells = ParseScreen(screen)[std::size_t(row - 1)];
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells[0].fg, 31);
  EXPECT_TRUE(cells[0].bold);
}

TEST_F(Numtrap, FallbackKeyOpensTheBar) {
  Load();
  ShowNumbers();
  PopUp("C-\\");
  Close();
}

TEST_F(Numtrap, HotKeyAsEveryEncodingTerminalsSend) {
  Load();
  ShowNumbers();
  for (const char* form : {"\x1b[27;6;65~", "\x1b[27;6;97~", "\x1b[97;6u", "\x1b[65;6u", "\x1b[65;5u"}) {
    SCOPED_TRACE(form + 1);
    tm->Bytes(form);
    ASSERT_TRUE(WaitUntil([&] { return BarUp(); })) << tm->Dump();
    Close();
  }
}

TEST_F(Numtrap, ExtendedKeysReachTheShellAsLegacyBytes) {
  Load();
  Shell("stty -echo -icanon; echo READY; head -c 3 | od -An -c; stty sane");
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& r : tm->Screen())
      if (r == "READY") return true;
    return false;
  })) << tm->Dump();
  tm->Bytes("\x1b[27;5;97~");  // Ctrl+A
  tm->Bytes("\x1b[120;3u");   // Alt+x
  ASSERT_TRUE(tm->WaitFor("001 033   x")) << tm->Dump();
}

TEST_F(Numtrap, FiftyRowsPutTheBarOnRowFifty) {
  Load(50);
  ShowNumbers();
  PopUp();
  EXPECT_NE(tm->Row(50).find("F1-Help  Default Area:313"), std::string::npos) << tm->Dump();
  EXPECT_EQ(AttrAt(*tm, 5, 31), HighlightColor);
  Close();
}

TEST_F(Numtrap, BarOverLess) {
  Load();
  ASSERT_FALSE(support::FindProgram("less").empty());
  Shell("less SCREEN.TXT");
  ASSERT_TRUE(tm->WaitFor("Hamtramck Underground")) << tm->Dump();
  ASSERT_TRUE(tm->WaitFor("(END)")) << tm->Dump();
  const auto before = tm->ScreenWithColours();
  const int motorCity = tm->RowOf("Motor City Exchange");
  PopUp();
  EXPECT_EQ(AttrAt(*tm, motorCity, 31), HighlightColor) << tm->Dump();
  Close();
  ASSERT_EQ(WaitScreen(before), "");
  tm->Keys({"q"});
  ASSERT_TRUE(WaitPrompt()) << tm->Dump();
}

TEST_F(Numtrap, BarOverVim) {
  Load();
  ASSERT_FALSE(support::FindProgram("vim").empty());
  Shell("vim -u NONE -i NONE -n SCREEN.TXT");
  ASSERT_TRUE(tm->WaitFor("Hamtramck Underground")) << tm->Dump();
  ASSERT_TRUE(tm->WaitFor("\"SCREEN.TXT\"")) << tm->Dump();
  const auto before = tm->ScreenWithColours();
  const std::string cursor = tm->Cursor();
  PopUp();
  EXPECT_EQ(AttrAt(*tm, 5, 31), HighlightColor) << tm->Dump();
  tm->Keys({"Down"});
  ASSERT_TRUE(WaitUntil([&] { return AttrAt(*tm, 6, 33) == HighlightColor; })) << tm->Dump();
  Close();
  ASSERT_EQ(WaitScreen(before), "");
  EXPECT_EQ(tm->Cursor(), cursor);
  // vim still works and gets its keys
  tm->Type(":q!");
  tm->Keys({"Enter"});
  ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  // vim took back its own key reporting on the way out; the hot key still works
  ShowNumbers();
  PopUp();
  Close();
}

TEST_F(Numtrap, NarrowTerminalRefusesTheBar) {
  rows = 25;
  tm = std::make_unique<Tmux>(25, 79);
  tm->StartNumtrap(ws, "LIST.TXT 313");
  ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
  ASSERT_TRUE(WaitPrompt());
  ShowNumbers();
  tm->Keys({"C-S-a"});
  ASSERT_TRUE(WaitUntil([&] { return tm->Bell(); })) << tm->Dump();
  Shell("echo refused");
  ASSERT_TRUE(tm->WaitFor("refused")) << tm->Dump();
  EXPECT_FALSE(tm->Shows("F1-Help"));
}

// Refused in the middle of the child's sequence: the tone waits for its end,
// so that it does not end the sequence early on the terminal.
TEST_F(Numtrap, NarrowTerminalRefusesInTheMiddleOfASequenceAfterIt) {
  rows = 25;
  tm = std::make_unique<Tmux>(25, 79);
  tm->StartNumtrap(ws, "LIST.TXT 313");
  ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
  ASSERT_TRUE(WaitPrompt());
  Shell("printf '\\033]0;ti'; touch started; read line; printf 'tle\\007'; echo OSC-DO''NE");
  ASSERT_TRUE(WaitUntil([&] { return access(ws.Path("started").c_str(), F_OK) == 0; }));
  tm->Keys({"C-S-a"});
  Shell("go");
  ASSERT_TRUE(tm->WaitFor("OSC-DONE")) << tm->Dump();
  EXPECT_TRUE(WaitUntil([&] { return tm->Bell(); })) << "the refusal tone, after the sequence";
  EXPECT_FALSE(tm->Shows("tleOSC-DONE")) << "the title's end shown as text\n" << tm->Dump();
}

TEST_F(Numtrap, NoColorGivesTheMonochromeBar) {
  Load(25, "NO_COLOR=1");
  ShowNumbers();
  PopUp();
  auto cells = ParseScreen(tm->ScreenWithColours())[24];
  ASSERT_GE(cells.size(), 70u);
  EXPECT_TRUE(cells[22].reverse);  // "F1"
  EXPECT_EQ(cells[22].fg, -1);
  EXPECT_EQ(cells[22].bg, -1);
  Close();
}

TEST_F(Numtrap, ResizeKeepsTheScreenAndTheBarFollows) {
  Load();
  ShowNumbers();
  tm->Resize(40, 80);
  ASSERT_TRUE(WaitUntil([&] { return tm->Screen().size() == 40; }));
  Shell("stty size");
  ASSERT_TRUE(tm->WaitFor("40 80")) << tm->Dump();
  rows = 40;
  PopUp();
  Close();
}

// The bar stays in sight on a terminal made shorter while it is up; one made
// taller shows nothing stale below the display; closing brings the screen back.
TEST_F(Numtrap, ResizeWhileTheBarIsUp) {
  Load();
  ShowNumbers();
  PopUp();
  tm->Resize(20, 80);
  ASSERT_TRUE(tm->WaitForRow(20, "Num Trap 2.00")) << tm->Dump();
  tm->Resize(30, 80);
  ASSERT_TRUE(tm->WaitForRow(25, "Num Trap 2.00")) << tm->Dump();
  ASSERT_TRUE(WaitUntil([&] {
    auto s = tm->Screen();
    int bars = 0;
    for (const auto& row : s) bars += row.find("Num Trap 2.00") != std::string::npos;
    return s.size() == 30 && bars == 1 && s[25].empty() && s[29].empty();
  })) << tm->Dump();
  tm->Keys({"Escape"});
  ASSERT_TRUE(tm->WaitGone("Num Trap 2.00")) << tm->Dump();
  EXPECT_TRUE(tm->Shows("Seven-digit numbers above use your default area code.")) << tm->Dump();
  Shell("stty size");
  ASSERT_TRUE(tm->WaitFor("30 80")) << tm->Dump();
}

}  // namespace e2e

namespace e2e {

TEST_F(Numtrap, ProgramsThatResetKeyReportingDoNotKillTheHotKey) {
  Load();
  // the last two split over writes, so over the host's reads
  for (const char* reset : {"printf '\\033[>4m'", "printf '\\033c'", "printf '\\033[>4;1m\\033[>4;0m'",
                            "printf '\\033'; sleep 0.2; printf c",
                            "printf '\\033[>4;1m\\033['; sleep 0.2; printf '>4;0m'"}) {
    SCOPED_TRACE(reset);
    Shell(std::string(reset) + "; clear; cat SCREEN.TXT");
    ASSERT_TRUE(tm->WaitForRow(20, "use your default area code.")) << tm->Dump();
    ASSERT_TRUE(WaitPrompt());
    PopUp();
    Close();
  }
}

}  // namespace e2e

namespace e2e {

// In the middle of the child's escape sequence there is no safe moment: the
// activation is dropped (the bell) rather than drawn into the sequence.
TEST_F(Numtrap, HotKeyInTheMiddleOfASequenceIsDropped) {
  Load();
  // the line read ends the sequence; it reaches the shell after the hot key
  Shell("printf '\\033]0;title'; touch started; read line; printf '\\007'; echo OSC-DO''NE");
  ASSERT_TRUE(WaitUntil([&] { return access(ws.Path("started").c_str(), F_OK) == 0; }));
  tm->Keys({"C-S-a"});
  Shell("go");
  ASSERT_TRUE(tm->WaitFor("OSC-DONE")) << tm->Dump();
  EXPECT_FALSE(BarUp());
  EXPECT_TRUE(WaitUntil([&] { return tm->Bell(); })) << "the refusal tone, after the sequence";
  ShowNumbers();
  PopUp();
  Close();
}

}  // namespace e2e

namespace e2e {

// The notice at the foot of a full screen scrolls it, over a child that left a
// background colour on. Its text is in NoticeColor; every line end it writes
// is in the terminal's default colours, so that a terminal that fills the rows
// it scrolls in with the pen's background (xterm) shows no band. tmux does not
// fill them, so the stream the pane received is checked as well.
TEST_F(Numtrap, RemovalNoticeLeavesNoColouredBands) {
  Load();
  Shell("clear; seq 1 30; printf '\\033[44m'");
  ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  const std::string record = ws.Path("stream");
  tm->PipeTo(record);
  PopUp();
  tm->Keys({"M-x"});
  const std::string notice = "Num Trap 2.00  has been removed from memory";
  ASSERT_TRUE(tm->WaitFor(notice)) << tm->Dump();
  const int row = tm->RowOf(notice);
  ASSERT_GT(row, 3);
  for (int col = 1; col <= int(notice.size()); ++col) EXPECT_EQ(AttrAt(*tm, row, col), NoticeColor) << col;
  for (int col = int(notice.size()) + 1; col <= 80; ++col) EXPECT_EQ(AttrAt(*tm, row, col), -1) << col;

  std::string stream;
  ASSERT_TRUE(WaitUntil([&] {
    stream = ReadFile(record);
    const auto at = stream.find(notice);
    const auto first = at == std::string::npos ? at : stream.find('\n', at);
    return first != std::string::npos && stream.find('\n', first + 1) != std::string::npos;
  }));
  tm->StopPipe();
  const std::size_t at = stream.find(notice);
  std::vector<std::size_t> lineEnds;
  for (std::size_t i = at; lineEnds.size() < 2 && (i = stream.rfind('\n', i - 1)) != std::string::npos && i > 0;)
    lineEnds.push_back(i);
  for (std::size_t i = at; lineEnds.size() < 4 && (i = stream.find('\n', i + 1)) != std::string::npos;)
    lineEnds.push_back(i);
  ASSERT_EQ(lineEnds.size(), 4u) << Printable(stream.substr(at > 40 ? at - 40 : 0));
  for (std::size_t i : lineEnds)
    EXPECT_EQ(stream.substr(i - 4, 4), "\x1b[0m") << Printable(stream.substr(i - 12, 16));
}

}  // namespace e2e
