// Child output that killed or corrupted terminal libraries, binary garbage
// and huge escape sequences: the host and the shell stay, the bar works.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

std::string KnownCrashers() {
  std::string s;
  s += "\x1b[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3mtext\x1b[0m\r\n";
  s += "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17c";                 // 17-parameter DA1
  s += "\x1b[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;38mx\x1b[0m\r\n";
  s += "\x1b[4h\xc2\x98" "a\x1b[4l\r\n";                                      // insert, C1 U+0098, print
  s += "\x1b[4h\x1b[24;1H\x1b" "7\x1b[8;1r\x1b" "8zz\x1b[r\x1b[4l\r\n";     // DECSC row 24, region, DECRC
  s += "ab\x1b#3\x1b#4cd\x1b#5\r\n";                                         // DECDHL with stray bytes
  s += "\x1b[1;80H\xe4\xb8\xad\x1b[Z\r\n";                                    // wide char at col 80, back tab
  s += "\x1b[?12$p\x1b[>4;2m\x1b[?4m\x1b[>4;m\x1b[!p";                       // DECRQM, key reports, DECSTR
  s += "\x1b[99999999999999999999A\x1b[9999;9999H\x1b[99999b\x1b[0;0r";
  return s;
}

std::string HugeSequences() {
  std::string s = "\x1b[";
  for (int i = 0; i < 100000; ++i) s += "1;";
  s += "m";
  s += "\x1b[" + std::string(200000, '9') + "C";
  s += "\x1b]0;" + std::string(1 << 20, 'T') + "\x07";   // a 1 MiB title
  s += "\x1bP" + std::string(1 << 20, 'q') + "\x1b\\";    // a 1 MiB DCS
  s += "\x1b]52;c;" + std::string(1 << 18, 'A');          // unterminated OSC
  s += "\x18\r\n";
  s += std::string(100000, ':') + "\r\n";
  return s;
}

std::string Garbage() {
  std::string s;
  std::uint32_t x = 2463534242u;
  for (int i = 0; i < (1 << 20); ++i) {
    x ^= x << 13; x ^= x >> 17; x ^= x << 5;
    s += static_cast<char>(x & 0xFF);
  }
  return s;
}

class HostileOutput : public FaultTest {
 protected:
  void Survives(const std::string& name, const std::string& bytes) {
    SCOPED_TRACE(name);
    WriteFile(Path(name), bytes);
    // the pane back to its ground state (CAN and ST end any sequence left
    // open, then a full reset), then proof that the shell still runs commands
    pane->Shell("cat " + name + "; printf '\\030\\033\\\\\\033c\\033[!p'; stty sane; echo ALIVE-$((6*7))");
    ASSERT_TRUE(pane->WaitFor("ALIVE-42", 60000)) << pane->Dump();
    ASSERT_FALSE(pane->Dead());
    // the line emptied by the kill character, not by Ctrl+C: the shell
    // drops a line it has already read when the interrupt comes late
    pane->Keys({"C-u"});
    pane->Shell("clear; cat SCREEN.TXT");
    ASSERT_TRUE(pane->WaitFor("use your default area code.")) << pane->Dump();
    PopUp();
    Close();
  }
};

TEST_F(HostileOutput, HostAndShellSurvive) {
  Load();
  Survives("CRASHERS.BIN", KnownCrashers());
  Survives("HUGE.BIN", HugeSequences());
  Survives("GARBAGE.BIN", Garbage());
  pane->Shell("exit");
  ASSERT_TRUE(WaitExited()) << pane->Dump();
  EXPECT_EQ(ExitText(), "0\n");
}

// An emoji sequence the terminal draws narrower than we count it, on the
// bar's row: when the bar closes, the row is drawn back in our widths, every
// cell after the sequence placed absolutely, no cell of the bar left behind,
// the cursor after the prompt as drawn.
TEST_F(HostileOutput, TheBarRowComesBackWhateverTheTerminalsWidths) {
  Load();
  pane->Shell("clear; printf '\\033[25;1HB\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7" "C'");
  ASSERT_TRUE(WaitUntil([&] { return pane->Row(25).find("C$") != std::string::npos; })) << pane->Dump();
  PopUp();
  Close();
  // B, three emoji of two columns each, C, "$ ": the cursor in column 11
  EXPECT_TRUE(WaitUntil([&] { return pane->Cursor() == "10,24"; }, 3000)) << pane->Cursor() << pane->Dump();
  EXPECT_NE(pane->Row(25).find("C$"), std::string::npos) << pane->Row(25);
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(e2e::AttrAt(*pane, 25, col), -1) << "column " << col;
}

}  // namespace
}  // namespace faults
