// Whole activations of the bar: a screen fixture and a key script in; the
// bar (text and colours), the highlight, the cursor and the log lines out.
#include <gtest/gtest.h>

#include "platform/pc/Memory.h"
#include "tests/support/Activation.h"

namespace {

using popuptest::ActivationTest;
using popuptest::StatusChars;
using popuptest::StatusRoles;

// Four numbers: two full ones, a seven-digit one, one of another network city.
const char* const Row1 = "Detroit BBS    313-555-1234   The Board";
const char* const Row3 = "  The Pit   555 1234   ";
const char* const Row5 = "Chicago 312.555.9876 mail";
const char* const Row7 = "(212) 555-0000 NY";

// Columns 1-20 of the bar for a classification.
std::string Classified(const std::string& city, bool local) {
  std::string s = city;
  s.resize(12, ' ');
  s += local ? "Local" : "NotLocal";
  s.resize(20, ' ');
  return s;
}
std::string ClassifiedRoles(std::size_t cityLength, bool nwk, bool local) {
  std::string s(cityLength, nwk ? 'O' : 'A');
  s.resize(12, 'B');
  s += local ? "OOOOO" : "AAAAAAAA";
  s.resize(20, 'B');
  return s;
}

class Bar : public ActivationTest {
 protected:
  void SetUp() override {
    ActivationTest::SetUp();
    Screen({Row1, "", Row3, "", Row5, "", Row7});
    before = popuptest::WholeScreen();
  }
  std::string before;
};

TEST_F(Bar, OpensOnTheFirstNumberAndClosesWithEsc) {
  pc::VideoSetCursorPos(0, 9, 4);
  Run("{HotKey}{Esc}");
  const popuptest::Frame& f = At(1);
  EXPECT_EQ(f.bar, Classified("DETROIT", true) + StatusChars("313", "DETROIT"));
  EXPECT_EQ(f.roles, ClassifiedRoles(7, true, true) + StatusRoles(true, 7));
  EXPECT_EQ(f.highlight, "1:16-27");
  EXPECT_FALSE(f.cursorVisible);
  // closing puts back every cell, and the cursor where it was, visible
  EXPECT_EQ(popuptest::WholeScreen(), before);
  const pc::HardwareCursor hw = pc::VideoHardwareCursor();
  EXPECT_EQ(hw.row, 9);
  EXPECT_EQ(hw.col, 4);
  EXPECT_TRUE(hw.visible);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(Bar, WithoutALocalFileTheBarSaysNone) {
  Load(pc::VgaColour25Adapter, false);
  Screen({Row1});
  Run("{HotKey}{Esc}");
  EXPECT_EQ(At(1).bar, Classified("DETROIT", false) + StatusChars("313", "None"));
  EXPECT_EQ(At(1).roles, ClassifiedRoles(7, true, false) + StatusRoles(false, 4));
}

TEST_F(Bar, ArrowsMoveAndStopAtTheEdges) {
  Run("{HotKey}{Up}{Down}{Right}{Down}{Down}{Left}{Esc}");
  EXPECT_EQ(At(1).highlight, "1:16-27");
  EXPECT_EQ(At(2).highlight, "1:16-27");  // up from the first number stays
  EXPECT_EQ(At(3).highlight, "3:13-20");
  EXPECT_EQ(At(3).bar.substr(0, 20), Classified("DETROIT", true));  // 313 + 555-1234
  EXPECT_EQ(At(4).highlight, "5:9-20");
  EXPECT_EQ(At(4).bar.substr(0, 20), Classified("CHICAGOLAND", false));
  EXPECT_EQ(At(5).highlight, "7:2-14");
  EXPECT_EQ(At(6).highlight, "7:2-14");  // down from the last stays, the bar open
  EXPECT_EQ(At(7).highlight, "5:9-20");
  EXPECT_EQ(popuptest::WholeScreen(), before);
}

TEST_F(Bar, EnterSavesWithATypedDescriptionAndMovesOn) {
  Run("{HotKey}{Enter}My board{Enter}{Esc}");
  // "Txt:" at column 20; columns 1-18 keep the classification
  EXPECT_EQ(At(2).bar.substr(0, 18), Classified("DETROIT", true).substr(0, 18));
  EXPECT_EQ(At(2).bar.substr(18, 6), " Txt: ");
  EXPECT_EQ(At(2).cursorCol, 24);
  EXPECT_TRUE(At(2).cursorVisible);
  EXPECT_EQ(At(11).highlight, "3:13-20");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"313-555-1234 ! DETRO* My board"});
}

TEST_F(Bar, EnterOnASevenDigitNumberAsksTheAreaCodeFirst) {
  Run("{HotKey}{Down}{Enter}248{Enter}Pit{Enter}{Esc}");
  const popuptest::Frame& ask = At(3);
  EXPECT_EQ(ask.bar.substr(11, 13), "Area Code:313");
  EXPECT_EQ(ask.cursorCol, 22);
  // the answered code is classified at once, before the description
  EXPECT_EQ(At(7).bar.substr(0, 18), Classified("PONTIAC", false).substr(0, 18));
  EXPECT_EQ(LogLines(), std::vector<std::string>{"248-555-1234   PONTI* Pit"});
  EXPECT_EQ(At(11).highlight, "5:9-20");
}

TEST_F(Bar, LineSaveTakesTheRowsDescription) {
  Run("{HotKey}{F10}{Esc}");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"313-555-1234 ! DETRO* Detroit BBS       The Board"});
  EXPECT_EQ(At(2).highlight, "3:13-20");
}

TEST_F(Bar, LineSaveOnASevenDigitNumber) {
  Run("{HotKey}{Down}{F10}{End}{Enter}{Esc}");
  EXPECT_EQ(At(3).bar.substr(11, 13), "Area Code:313");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"313-555-1234 ! DETRO* The Pit"});
}

TEST_F(Bar, TypedTextIsTheDescription) {
  Run("{HotKey}Xyz{Enter}boat{Enter}{End}{Enter}{Esc}");
  EXPECT_EQ(At(2).bar.substr(18, 8), " Txt:X  ");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"313-555-1234 ! DETRO* Xyz",
                                                  "313-555-1234 ! DETRO* boat"}));
  // the area-code question of the seven-digit number comes after the text
  EXPECT_EQ(At(10).bar.substr(11, 13), "Area Code:313");
}

TEST_F(Bar, TypedNumberIsLoggedAndTheBarReturns) {
  Run("{HotKey}2125550000{Enter}typed{Enter}{F10}{Esc}");
  EXPECT_EQ(At(2).bar.substr(11, 8), "Number:2");
  EXPECT_EQ(At(2).bar.substr(0, 11), std::string(11, ' '));
  EXPECT_EQ(At(11).bar.substr(11, 19), "Number:212-555-0000");
  EXPECT_EQ(At(11).cursorCol, 31);
  // the typed number is classified while its description is asked for
  EXPECT_EQ(At(12).bar.substr(0, 18), Classified("NYC", false).substr(0, 18));
  // then the highlighted number again, and F10 logs its row's description
  const popuptest::Frame& back = At(18);
  EXPECT_EQ(back.bar, Classified("DETROIT", true) + StatusChars("313", "DETROIT"));
  EXPECT_EQ(back.highlight, "1:16-27");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "212-555-0000   NYC  typed",
                            "313-555-1234 ! DETRO* Detroit BBS       The Board"}));
}

// Each field of the bar as it opens in an activation: prompt, input cells,
// the columns kept from the classification, and the cursor.
TEST_F(Bar, EveryFieldAsTheBarShowsIt) {
  const std::string kept = "DETROIT     Local ";  // columns 1-18 of the classification
  const std::string keptRoles = "OOOOOOOBBBBBOOOOOB";
  struct Case {
    const char* name;
    const char* keys;  // after the hot key; the last one opens the field
    std::string chars, roles;
    std::uint8_t cursorCol;
  } cases[] = {
      {"Txt: after Enter", "{Enter}", kept + " Txt:" + std::string(57, ' '),
       keptRoles + "BBBBB" + std::string(57, 'A'), 24},
      {"Txt: after a letter", "X", kept + " Txt:X" + std::string(56, ' '),
       keptRoles + "BBBBB" + std::string(57, 'A'), 25},
      {"Area Code:", "{Down}{Enter}", kept.substr(0, 11) + "Area Code:313" + std::string(56, ' '),
       keptRoles.substr(0, 11) + std::string(10, 'B') + "AAA" + std::string(56, 'B'), 22},
      {"Default Area Code:", "{F6}",
       kept.substr(0, 11) + "Default Area Code:313" + std::string(48, ' '),
       keptRoles.substr(0, 11) + std::string(18, 'B') + "AAA" + std::string(48, 'B'), 30},
      {"Number:", "2", std::string(11, ' ') + "Number:2  -   -    " + std::string(50, ' '),
       std::string(18, 'B') + "AAABAAABAAAA" + std::string(50, 'B'), 20},
      {"Output File:", "{F5}", "Output File:LIST.TXT" + std::string(60, ' '),
       std::string(12, 'B') + std::string(60, 'A') + std::string(8, 'B'), 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run((std::string("{HotKey}") + c.keys + "{Esc}{Esc}").c_str());
    const popuptest::Frame& f = frames[frames.size() - 2];
    EXPECT_EQ(f.bar, c.chars);
    EXPECT_EQ(f.roles, c.roles);
    EXPECT_EQ(f.cursorRow, 25);
    EXPECT_EQ(f.cursorCol, c.cursorCol);
    EXPECT_TRUE(f.cursorVisible);
    // Esc: the bar as before the key, the cursor hidden again
    EXPECT_EQ(Last().bar, Classified("DETROIT", true) + StatusChars("313", "DETROIT"));
    EXPECT_FALSE(Last().cursorVisible);
    EXPECT_EQ(popuptest::WholeScreen(), before);
  }
  EXPECT_TRUE(LogLines().empty());
}

// Esc in any field of a save: nothing logged, the bar as before the key,
// the highlight where it was, the bar still open.
TEST_F(Bar, EscInEveryFieldOfASave) {
  struct Case {
    const char* name;
    const char* keys;  // after the hot key and the moves; then {Esc} closes
  } cases[] = {
      {"Enter, description", "{Enter}abc{Esc}"},
      {"Enter, area code", "{Down}{Enter}{Esc}"},
      {"Enter, description after the area code", "{Down}{Enter}{End}{Enter}abc{Esc}"},
      {"Enter, description after another area code", "{Down}{Enter}248{Enter}abc{Esc}"},
      {"letter, description", "abc{Esc}"},
      {"letter, description of a seven-digit number", "{Down}abc{Esc}"},
      {"letter, area code", "{Down}abc{Enter}{Esc}"},
      {"F10, area code", "{Down}{F10}2{Esc}"},
      {"digit, number", "21255{Esc}"},
      {"digit, description", "2125550000{Enter}abc{Esc}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = std::string("{HotKey}") + c.keys + "{F1}{Esc}{Esc}";
    Run(script.c_str());
    // the frame of the F1 that follows the abandoned save
    ASSERT_GE(frames.size(), 3u);
    const popuptest::Frame& after = frames[frames.size() - 3];
    const bool seven = std::string(c.keys).rfind("{Down}", 0) == 0;
    EXPECT_EQ(after.highlight, seven ? "3:13-20" : "1:16-27");
    EXPECT_EQ(after.bar, Classified("DETROIT", true) + StatusChars("313", "DETROIT"));
    EXPECT_EQ(after.roles, ClassifiedRoles(7, true, true) + StatusRoles(true, 7));
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(popuptest::WholeScreen(), before);
  }
}

// An abandoned save puts back the number and the description it had
// changed: F10 then logs the highlighted number with its row's text.
TEST_F(Bar, EscPutsBackTheNumberAndTheDescription) {
  struct Case {
    const char* name;
    const char* keys;  // after the hot key
    const char* logged;
  } cases[] = {
      {"typed description, Esc in the area code", "{Down}abc{Enter}{Esc}{F10}{End}{Enter}{Esc}",
       "313-555-1234 ! DETRO* The Pit"},
      {"typed digits, Esc in the number", "21255{Esc}{F10}{Esc}",
       "313-555-1234 ! DETRO* Detroit BBS       The Board"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("LIST.TXT"));
    Run((std::string("{HotKey}") + c.keys).c_str());
    EXPECT_EQ(LogLines(), std::vector<std::string>{c.logged});
  }
}

TEST_F(Bar, SavingTheLastNumberClosesTheBar) {
  Run("{HotKey}{Down}{Down}{Down}{F10}");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"212-555-0000   NYC  ( NY"});
  EXPECT_EQ(popuptest::WholeScreen(), before);
  EXPECT_FALSE(SimKitActive());
  EXPECT_TRUE(pc::VideoHardwareCursor().visible);
}

TEST_F(Bar, HelpLineUntilAnyKeyWhichDoesNothingElse) {
  Run("{HotKey}{F1}{Esc}{F1}{AltX}{F1}{Enter}{Esc}");
  const popuptest::Frame& help = At(2);
  EXPECT_EQ(help.bar, std::string("   <RET>-Save Num   #-Enter Num   F5-Output File") +
                          "   F6-A_Code   F10-Line Save   " + " ");
  std::string roles(79, 'B');
  for (auto [col, width] : {std::pair{4, 5}, {21, 1}, {35, 2}, {52, 2}, {64, 3}})
    roles.replace(std::size_t(col - 1), std::size_t(width), std::size_t(width), 'K');
  EXPECT_EQ(help.roles, roles + "B");  // column 80 keeps its cell
  // Esc, Alt-X and Enter ended the help line only
  EXPECT_EQ(At(3).bar, Classified("DETROIT", true) + StatusChars("313", "DETROIT"));
  EXPECT_EQ(SimKitUnloadRequests(), 0);
  EXPECT_TRUE(LogLines().empty());
  EXPECT_EQ(At(7).highlight, "1:16-27");
}

TEST_F(Bar, OutputFileUntilItCanBeOpened) {
  Run("{HotKey}{F5}NO\\SUCH\\DIR.TXT{Enter}{CtrlX}new.txt{Enter}{F10}{Esc}");
  // the field came back after the name that cannot be created
  const popuptest::Frame& again = At(18);
  EXPECT_EQ(again.bar.substr(0, 27), "Output File:NO\\SUCH\\DIR.TXT");
  EXPECT_EQ(OutputFileName.View(), "new.txt");
  EXPECT_EQ(Get("new.txt").substr(0, 79), LogHeaderLine1);
  EXPECT_EQ(LogLines("new.txt"),
            std::vector<std::string>{"313-555-1234 ! DETRO* Detroit BBS       The Board"});
  EXPECT_TRUE(LogLines("LIST.TXT").empty());
}

// F5 refuses the data files of the load and any file holding a NUL byte,
// as the start-up does: the field comes back, the files stay as they were.
TEST_F(Bar, OutputFileIsNoDataFile) {
  const std::string cities(142 * 42, '\x01');
  const std::string local(146, '\x02');
  const std::string other = std::string("\x39\x01") + std::string(144, '\0');
  Put("NUMTRAP.DAT", cities);
  Put("DETROIT.DAT", local);
  Put("other.dat", other);
  KeepLogOffDataFiles("DETROIT.DAT");
  Run("{HotKey}{F5}{CtrlX}numtrap.dat{Enter}{CtrlX}detroit.dat{Enter}{CtrlX}other.dat{Enter}"
      "{CtrlX}new.txt{Enter}{F10}{Esc}");
  EXPECT_EQ(OutputFileName.View(), "new.txt");
  EXPECT_EQ(Get("NUMTRAP.DAT"), cities);
  EXPECT_EQ(Get("DETROIT.DAT"), local);
  EXPECT_EQ(Get("other.dat"), other);
  EXPECT_EQ(LogLines("new.txt").size(), 1u);
}

TEST_F(Bar, OutputFileEscKeepsTheName) {
  Run("{HotKey}{F5}other{Esc}{Esc}");
  EXPECT_EQ(OutputFileName.View(), "LIST.TXT");
  EXPECT_FALSE(std::filesystem::exists(Path("other")));
}

TEST_F(Bar, DefaultAreaCodeRedrawsASevenDigitNumber) {
  Run("{HotKey}{Down}{F6}248{Enter}{Esc}");
  EXPECT_EQ(At(3).bar.substr(11, 21), "Default Area Code:313");
  EXPECT_EQ(At(3).cursorCol, 30);
  const popuptest::Frame& after = At(7);
  EXPECT_EQ(after.bar, Classified("PONTIAC", false) + StatusChars("248", "DETROIT"));
  EXPECT_EQ(DefaultAreaCode.View(), "248");
  // kept for the next activation: the seven-digit number is under 248
  Run("{HotKey}{Down}{F10}{End}{Enter}{Esc}");
  EXPECT_EQ(At(3).bar.substr(11, 13), "Area Code:248");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"248-555-1234   PONTI* The Pit"});
}

TEST_F(Bar, DefaultAreaCodeEscChangesNothing) {
  Run("{HotKey}{F6}9{Esc}{Esc}");
  EXPECT_EQ(DefaultAreaCode.View(), "313");
  EXPECT_EQ(At(4).bar, Classified("DETROIT", true) + StatusChars("313", "DETROIT"));
}

TEST_F(Bar, AltXAsksForTheUnloadAndCloses) {
  Run("{HotKey}{AltX}");
  EXPECT_EQ(SimKitUnloadRequests(), 1);
  EXPECT_EQ(SimKitLastUnloadCopy(), CopyNumber);
}

class NoNumbers : public ActivationTest {
 protected:
  void SetUp() override {
    ActivationTest::SetUp();
    Screen({"nothing to see here", "", "only 555 and 12 digits"});
    before = popuptest::WholeScreen();
  }
  std::string before;
};

TEST_F(NoNumbers, TheBarSaysSoAndClosesAfterAnyKey) {
  for (const char* key : {"x", "{Enter}", "{Esc}", "{Down}", "{F10}", "{#200}"}) {
    SCOPED_TRACE(key);
    Run((std::string("{HotKey}") + key).c_str());
    const popuptest::Frame& f = At(1);
    EXPECT_EQ(f.bar.substr(0, 22), " No numbers on screen ");
    EXPECT_EQ(f.roles.substr(0, 22), std::string(22, 'A'));
    EXPECT_EQ(f.bar.substr(22), StatusChars("313", "DETROIT").substr(2));
    EXPECT_EQ(f.highlight, "");
    EXPECT_FALSE(SimKitActive());
    EXPECT_EQ(popuptest::WholeScreen(), before);
  }
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(NoNumbers, ADigitLogsATypedNumberThenTheBarCloses) {
  Run("{HotKey}3135550001{Enter}{Enter}");
  EXPECT_EQ(LogLines(), std::vector<std::string>{"313-555-0001 ! DETRO* "});
  EXPECT_EQ(popuptest::WholeScreen(), before);
}

TEST_F(NoNumbers, HelpAndTheSettingsWorkOnce) {
  Run("{HotKey}{F1}{Esc}");
  EXPECT_EQ(At(2).bar.substr(0, 20), "   <RET>-Save Num   ");
  Run("{HotKey}{F6}909{Enter}");
  EXPECT_EQ(DefaultAreaCode.View(), "909");
  Run("{HotKey}{F5}log2.txt{Enter}");
  EXPECT_EQ(OutputFileName.View(), "log2.txt");
  EXPECT_TRUE(std::filesystem::exists(Path("log2.txt")));
  EXPECT_EQ(popuptest::WholeScreen(), before);
  EXPECT_EQ(SimKitActivations(), 3);
}

TEST_F(NoNumbers, AltXStillAsksForTheUnload) {
  Run("{HotKey}{AltX}");
  EXPECT_EQ(SimKitUnloadRequests(), 1);
  EXPECT_EQ(SimKitLastUnloadCopy(), CopyNumber);
  EXPECT_EQ(SimKitRemovals(), 1);
  EXPECT_FALSE(SimKitActive());
}

// The bar row from the adapter: the BIOS row count on EGA and VGA only.
TEST(BarRowFromTheAdapter, RowsPerAdapter) {
  struct Row {
    const pc::AdapterDescription* adapter;
    std::uint8_t barRow;
  } rows[] = {
      {&pc::VgaColour25Adapter, 25}, {&pc::VgaColour50Adapter, 50}, {&pc::VgaMono50Adapter, 50},
      {&pc::EgaColourAdapter, 25},   {&pc::CgaAdapter, 25},         {&pc::MdaAdapter, 25},
      {&pc::PcJrAdapter, 25},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.adapter->name);
    popuptest::FreshPc(*r.adapter);
    ComputeBarRow();
    EXPECT_EQ(BarRow, r.barRow);
  }
  // a CGA's BIOS byte is not trusted, whatever it holds
  popuptest::FreshPc(pc::CgaAdapter);
  pc::SetBdaByte(pc::BdaRowsMinusOne, 49);
  ComputeBarRow();
  EXPECT_EQ(BarRow, 25);
}

}  // namespace
