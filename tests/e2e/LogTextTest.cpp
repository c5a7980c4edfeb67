// The number log as a Linux user reads it: UTF-8 lines ending in LF, one
// line per save whatever the screen shows, in the file the user named where
// he named it, and a file size limit that only loses the line.
#include "tests/e2e/Fixture.h"

namespace e2e {
namespace {

const std::string Header =
    "Number       Loc/Nwk   Description                                NumTrap 2.00 \n"
    "============ = ====== =========================================================\n";

class LogText : public Numtrap {
 protected:
  // One number on the screen, the given text before it on its row.
  void ShowRow(const std::string& printfText) {
    Shell("clear; printf '" + printfText + "\\n'");
    ASSERT_TRUE(tm->WaitFor("313-555-0123")) << tm->Dump();
    ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  }
  void LineSaveOne() {
    PopUp();
    tm->Keys({"F10"});
    ASSERT_TRUE(WaitUntil([&] { return !BarUp(); })) << tm->Dump();  // the last number: the bar closes
  }
};

// Characters of the screen and of a typed description go into the log in
// UTF-8; the glyphs a screen shows for line feed, carriage return and Esc
// stay glyphs, so a crafted screen cannot forge lines or send escapes to
// whoever reads the log.
TEST_F(LogText, Utf8LinesThatStayLines) {
  Load();
  ShowRow("Caf\\303\\251 M\\303\\274ller \\342\\227\\231\\342\\231\\252\\342\\206\\220[2J 313-555-0123");
  LineSaveOne();
  ASSERT_TRUE(WaitLogLines(1)) << tm->Dump();
  PopUp();
  tm->Keys({"Enter"});
  ASSERT_TRUE(tm->WaitForRow(25, "Txt:")) << tm->Dump();
  tm->Type("typed ASCII");  // the text field takes characters 32 to 125
  tm->Keys({"Enter"});
  ASSERT_TRUE(WaitLogLines(2)) << tm->Dump();
  const std::string log = ws.Read("LIST.TXT");
  EXPECT_EQ(log.find_first_of(std::string("\r\x1b\x1a\0", 4)), std::string::npos) << log;
  auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u) << log;
  EXPECT_EQ(lines[0].substr(0, 12), "313-555-0123");
  EXPECT_NE(lines[0].find("Caf\u00e9 M\u00fcller \u25d9\u266a\u2190[2J"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].substr(lines[1].size() - 11), "typed ASCII") << lines[1];
  EXPECT_EQ(log.substr(0, Header.size()), Header);
}

// A relative name typed at F5 is the file in the shell's current folder;
// the log named at the load stays the one in the folder of the load, and
// the one named at F5 stays itself after the next cd.
TEST_F(LogText, OutputFileFollowsTheUsersFolder) {
  Load();
  Shell("mkdir -p work/deeper && cd work");
  ShowRow("first 313-555-0123");
  LineSaveOne();
  ASSERT_TRUE(WaitLogLines(1)) << tm->Dump();
  EXPECT_FALSE(WaitUntil([&] { return FileSize(ws.Path("work/LIST.TXT")) >= 0; }, 200));

  PopUp();
  tm->Keys({"F5"});
  ASSERT_TRUE(tm->WaitForRow(25, "Output File:")) << tm->Dump();
  tm->Type("f5.txt");  // the first key typed replaces the old name
  tm->Keys({"Enter"});
  ASSERT_TRUE(WaitUntil([&] { return ws.Read("work/f5.txt") == Header; })) << tm->Dump();
  Close();

  Shell("cd deeper");
  ShowRow("second 313-555-0123");
  LineSaveOne();
  ASSERT_TRUE(WaitUntil([&] { return ws.Read("work/f5.txt").size() > Header.size(); })) << tm->Dump();
  EXPECT_NE(ws.Read("work/f5.txt").find("second"), std::string::npos);
  EXPECT_EQ(FileSize(ws.Path("work/deeper/f5.txt")), -1);
  EXPECT_EQ(LogLines().size(), 1u) << "the first log keeps its one line";
}

// With the log past the file size limit (`ulimit -f`), a save only sounds
// the refusal tone: the log stays byte for byte, numtrap and the bar live on.
TEST_F(LogText, FileSizeLimitLosesOnlyTheLine) {
  std::string big = Header;
  while (big.size() < 3000) big += "313-555-0000          filler\n";
  ws.Write("LIST.TXT", big);
  tm = std::make_unique<Tmux>(rows, 80);
  tm->Start(ws.Dir(), "ulimit -f 2; env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= HOME=" + ws.Dir() + " " +
                          BuildDir() + "/numtrap LIST.TXT 313 DETROIT.DAT; echo ENDED $?; sleep 600");
  ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
  ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  ShowNumbers();
  const std::string out = ws.Path("PANE.OUT");
  tm->PipeTo(out);
  PopUp();
  tm->Keys({"F10"});
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(out).find('\a') != std::string::npos; })) << tm->Dump();
  EXPECT_TRUE(BarUp());
  Close();
  EXPECT_EQ(ws.Read("LIST.TXT"), big);
  Shell("exit 3");
  ASSERT_TRUE(tm->WaitFor("ENDED 3")) << tm->Dump();
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A city code holding control bytes (an escape sequence, a bell) reaches
// the terminal as glyphs on the bar and as glyphs in the log, never raw.
TEST_F(LogText, ControlBytesOfACityCodeStayText) {
  std::string rec(142, '\0');
  rec[0] = char(313 & 0xFF);
  rec[1] = char(313 >> 8);
  const std::string code = "D\x1b[31mX\x07";
  rec[2] = char(code.size());
  rec.replace(3, code.size(), code);
  rec[14 + 555 / 8] = char(1 << (555 % 8));
  ws.Write("NUMTRAP.DAT", rec);
  Load();
  ShowRow("board 313-555-0123");
  const std::string out = ws.Path("PANE.OUT");
  tm->PipeTo(out);
  PopUp();
  ASSERT_TRUE(tm->WaitForRow(25, "D\u2190[31mX\u2022")) << tm->Dump();
  tm->Keys({"F10"});
  ASSERT_TRUE(WaitLogLines(1)) << tm->Dump();
  tm->StopPipe();
  EXPECT_EQ(ReadFile(out).find(code), std::string::npos) << "raw on the terminal";
  EXPECT_EQ(LogLines()[0].substr(0, 24), "313-555-0123 ! D\u2190[31* ") << LogLines()[0];
}

}  // namespace
}  // namespace e2e
