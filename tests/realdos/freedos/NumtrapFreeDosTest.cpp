// NUMTRAP.COM on the FreeDOS kernel, keys through the keyboard controller:
// the bar at the prompt (DOS idle), over a program waiting in INT 16h and
// over one keeping DOS busy; grey and keypad arrows once each; Esc giving
// back cells, cursor and cursor type; Alt-X giving back all memory; a
// resident program loaded after NUMTRAP; how deep the deep paths use the
// resident stack. One boot per test.
#include <iostream>
#include <sstream>

#include "tests/realdos/Elf.h"
#include "tests/realdos/ResidentBudget.h"
#include "tests/realdos/freedos/FreeDos.h"

namespace {

constexpr unsigned char Highlight = 0x4F;
const std::string BarMark = "Num Trap 2.00";  // the status text's end, on the bar only
const std::string Numbers = DosText({
    "Motor City BBS    313-225-0199",
    "Eastside          356 4410",
    "Gotham            212.555.0143",
    "Nowhere           999-555-1234",
});

// Batch lines that leave in the file what ERRORLEVEL the last program ended with.
std::vector<std::string> KeepErrorLevel(const std::string& file) {
  return {"IF ERRORLEVEL 1 ECHO 1 >> " + file, "IF ERRORLEVEL 2 ECHO 2 >> " + file};
}

int ErrorLevel(const std::string& text) {
  return text.find('2') != std::string::npos ? 2 : text.find('1') != std::string::npos ? 1 : 0;
}

// "FREE n" of a MEMLIST file: free paragraphs.
long FreeParagraphs(const std::string& list) {
  const std::size_t at = list.rfind("FREE ");
  return at == std::string::npos ? -1 : std::stol(list.substr(at + 5));
}

// The prompt on the row below the marker, the cursor after it: the batch
// file that echoed the marker has ended and the shell waits.
bool PromptAfter(const Snapshot& s, const std::string& marker) {
  const int r = RowWith(s, marker);
  return r && s.Chars(r + 1).compare(0, 4, "A:\\>") == 0 && s.cursorRow == r && s.cursorCol == 4;
}

// The line is written and the cursor at the start of the next: the
// program has done with its output.
bool LineDone(const Snapshot& s, const std::string& text) {
  const int r = RowWith(s, text);
  return r && s.cursorRow == r && s.cursorCol == 0;
}

bool BarOpen(const Snapshot& s) { return s.Chars(25).find(BarMark) != std::string::npos; }

bool BarSays(const Snapshot& s, const std::string& text) { return s.Chars(25).find(text) != std::string::npos; }

// The row (from 1) of the highlighted number, above the bar; 0 if none.
int HighlightRow(const Snapshot& s) {
  for (int r = 1; r < s.rows; ++r)
    if (s.Attrs(r).find(char(Highlight)) != std::string::npos) return r;
  return 0;
}

// The bar, a number highlighted and its classification in columns 1 to 20
// (drawn last).
bool BarDrawn(const Snapshot& s) {
  return BarOpen(s) && HighlightRow(s) != 0 && s.Text(25, 1, 20) != std::string(20, ' ');
}

class FreeDosNumtrap : public FreeDosTest {
 protected:
  void SetUp() override {
    FreeDosTest::SetUp();
    if (IsSkipped()) return;
    for (const char* name : {"NUMTRAP.COM", "NUMTRAP.DAT", "DETROIT.DAT", "KEYLOG.COM", "BUSY.COM",
                             "MEMLIST.COM", "BYSTAND.COM", "SLOWKEY.COM"})
      Install(name);
    Put("NUMBERS.TXT", Numbers);
    Elf elf;
    ASSERT_TRUE(ReadElf(std::filesystem::path(NUMTRAP_DOS_DIR) / "NUMTRAP.elf", elf) && elf.Symbol("KitActive", activeAt_))
        << "NUMTRAP.elf names no KitActive";
  }

  // The resident copy's segment (its program segment prefix): the memory
  // block that owns itself and is named NUMTRAP; 0 if there is none.
  std::uint32_t CopySegment() {
    const std::string memory = Memory(0, 0xA0000);
    const std::string name("NUMTRAP\0", 8);
    for (std::size_t at = 0x600; at + 16 <= memory.size(); at += 16) {
      if (memory[at] != 'M' && memory[at] != 'Z') continue;
      const std::uint32_t owner = std::uint8_t(memory[at + 1]) | std::uint8_t(memory[at + 2]) << 8;
      if (owner == at / 16 + 1 && memory.compare(at + 8, 8, name) == 0) return owner;
    }
    return 0;
  }

  // The copy's kit is between activations. The bar leaves the screen a
  // little before its activation ends, and a hot key pressed in between is
  // that activation's: the kit takes it as the held key's repeat.
  bool ActivationOver() {
    const std::uint32_t segment = CopySegment();
    if (segment == 0) return false;
    const std::string active = Memory(segment * 16 + activeAt_, 1);
    return active.size() == 1 && active[0] == 0;
  }

  // The hot key, then the bar drawn whole: its first number highlighted and
  // classified, and the hot key's Ctrl and Shift let go (a key typed while
  // they are held would be another); false if it did not open.
  bool OpenBar() {
    Key("ctrl-shift-a");
    return WaitFor([](const Snapshot& s) { return BarDrawn(s) && (s.shiftKeys & 0x0F) == 0; });
  }

  // Esc, then the screen exactly as before, cursor and its type too.
  void CloseBarAndCompare(const Snapshot& before, const std::string& where) {
    Key("esc");
    // the cells come back first, then the cursor: wait for all of it
    const bool back = WaitFor([&](const Snapshot& s) {
      return s.cells == before.cells && s.cursorRow == before.cursorRow && s.cursorCol == before.cursorCol &&
             s.cursorStart == before.cursorStart && s.cursorEnd == before.cursorEnd;
    });
    EXPECT_TRUE(back) << where << ": the screen after Esc\n" << ScreenText(Last());
    EXPECT_TRUE(WaitFor([&](const Snapshot&) { return ActivationOver(); })) << where << ": the activation goes on";
    EXPECT_EQ(Last().cursorRow, before.cursorRow) << where;
    EXPECT_EQ(Last().cursorCol, before.cursorCol) << where;
    EXPECT_EQ(Last().cursorStart, before.cursorStart) << where;
    EXPECT_EQ(Last().cursorEnd, before.cursorEnd) << where;
  }

  // The keys, then the condition on the screen, within the bound.
  void KeysUntil(const std::vector<std::string>& keys, const std::function<bool(const Snapshot&)>& condition,
                 const std::string& what) {
    for (const std::string& k : keys) Key(k);
    ASSERT_TRUE(WaitFor(condition, 10)) << what << "\n" << ScreenText(Last());
  }

  // The file name typed into the open F5 field, then Enter: refused, the
  // field stays (Ctrl-X empties it once it is back).
  void RefusedLog(const std::string& name) {
    Type(name);
    ASSERT_TRUE(WaitFor([&](const Snapshot& s) { return BarSays(s, "Output File:" + name); }, 10))
        << ScreenText(Last());
    const std::string empty = "Output File:" + std::string(12, ' ');
    KeysUntil({"ret", "ctrl-x"}, [&](const Snapshot& s) { return s.Text(25, 1, 24) == empty; },
              name + " refused, the field again");
  }

  // Each key moves the highlight to the row given, and only there.
  void MovesTo(const std::vector<std::pair<std::string, int>>& steps) {
    for (const auto& [key, row] : steps) {
      Key(key);
      ASSERT_TRUE(WaitFor([&](const Snapshot& s) { return HighlightRow(s) == row; }, 10))
          << key << " should highlight row " << row << ", not " << HighlightRow(Last()) << "\n"
          << ScreenText(Last());
    }
  }

  std::uint32_t activeAt_ = 0;  // KitActive's offset in the copy's segment
};

TEST_F(FreeDosNumtrap, BarAtThePromptInAProgramWaitingOnTheBiosAndWhileDosIsBusy) {
  std::vector<std::string> autoexec = {"@ECHO OFF", "MEMLIST M0.TXT", "NUMTRAP LOG.TXT 313 DETROIT.DAT"};
  for (const std::string& line : KeepErrorLevel("RC.TXT")) autoexec.push_back(line);
  autoexec.insert(autoexec.end(), {"MEMLIST M1.TXT", "TYPE NUMBERS.TXT"});
  ASSERT_TRUE(Boot(autoexec));
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return PromptAfter(s, "Nowhere"); })) << ScreenText(Last());

  // at the prompt: FreeCOM waits in DOS, the bar comes from DOS's idle call
  const Snapshot prompt = Last();
  const int first = RowWith(prompt, "Motor City");
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  EXPECT_EQ(HighlightRow(Last()), first) << ScreenText(Last());
  // the classification's fields come one after the other
  EXPECT_TRUE(WaitFor([](const Snapshot& s) { return s.Text(25, 1, 20) == "DETROIT     Local   "; }))
      << Last().Text(25, 1, 20);
  MovesTo({{"down", first + 1}, {"kp_8", first}, {"kp_2", first + 1}, {"up", first},
           {"kp_2", first + 1}, {"down", first + 2}});
  Key("ctrl-shift-a");  // with the bar open: swallowed, no second bar
  CloseBarAndCompare(prompt, "prompt");

  // a program waiting in INT 16h: grey keys reach it once, with their E0
  Type("keylog k.txt\n");
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return LineDone(s, "KEYLOG READY"); })) << ScreenText(Last());
  const int ready = RowWith(Last(), "KEYLOG READY");
  Key("down");
  Key("kp_2");
  Key("up");
  ASSERT_TRUE(WaitFor([&](const Snapshot& s) { return s.Text(ready + 3, 1, 4) == "48E0" && LineDone(s, "48E0"); },
                      10))
      << ScreenText(Last());
  EXPECT_EQ(Last().Text(ready + 1, 1, 4), "50E0") << "grey Down";
  EXPECT_EQ(Last().Text(ready + 2, 1, 4), "5000") << "keypad Down";
  const Snapshot waiting = Last();
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  CloseBarAndCompare(waiting, "INT 16h");
  // the hot key held down: its repeats are the kit's too, one bar, no key to the program
  KeyEvents({{"ctrl", true}, {"shift", true}, {"a", true}, {"a", true}, {"a", true}});
  ASSERT_TRUE(WaitFor(BarDrawn)) << ScreenText(Last());
  KeyEvents({{"a", true}, {"a", true}, {"a", false}, {"shift", false}, {"ctrl", false}});
  CloseBarAndCompare(waiting, "hot key held");
  Key("q");
  ASSERT_TRUE(WaitForText("KEYLOG DONE")) << ScreenText(Last());
  EXPECT_EQ(Last().Chars(ready + 4).substr(0, 4), "1071") << "the hot key never reached the program";

  // a program that keeps DOS busy: the clock tick finds a moment between calls
  Type("busy\n");
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return LineDone(s, "BUSY READY"); })) << ScreenText(Last());
  const Snapshot busy = Last();
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  MovesTo({{"down", RowWith(busy, "Eastside")}});
  CloseBarAndCompare(busy, "busy DOS");
  Key("q");
  ASSERT_TRUE(WaitForText("BUSY DONE")) << ScreenText(Last());
  PowerOff();

  EXPECT_EQ(ErrorLevel(Get("RC.TXT")), 0) << "going resident ends with 0";
  EXPECT_EQ(Get("K.TXT"), DosText({"50E0", "5000", "48E0", "1071"}));
  const long before = FreeParagraphs(Get("M0.TXT")), resident = FreeParagraphs(Get("M1.TXT"));
  ASSERT_GT(before, 0);
  ASSERT_GT(resident, 0);
  std::cout << "FreeDOS: " << before << " paragraphs free before, " << resident << " with NUMTRAP: "
            << (before - resident) * 16 << " bytes resident\n";
  EXPECT_LE((before - resident) * 16, ResidentBudgetBytes);
}

// A keyboard handler that lets interrupts in before it ends (SLOWKEY.COM,
// loaded after NUMTRAP): the clock ticks while the keyboard's interrupt is
// in service, the hot key's release among the keys. The bar opens only
// once that handler has ended, so that it gets its keys; opened inside it,
// it would get none, and no Esc would close it.
TEST_F(FreeDosNumtrap, TheBarWaitsForAKeyboardHandlerToEnd) {
  ASSERT_TRUE(Boot({"@ECHO OFF", "NUMTRAP LOG.TXT 313 DETROIT.DAT", "SLOWKEY", "TYPE NUMBERS.TXT",
                    "KEYLOG K.TXT"}));
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return LineDone(s, "KEYLOG READY"); })) << ScreenText(Last());
  const Snapshot waiting = Last();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(OpenBar()) << ScreenText(Last());
    CloseBarAndCompare(waiting, "after a slow keyboard handler");
  }
  Key("q");
  ASSERT_TRUE(WaitForText("KEYLOG DONE")) << ScreenText(Last());
  PowerOff();
  EXPECT_EQ(Get("K.TXT"), DosText({"1071"})) << "only the q reached the program";
}

TEST_F(FreeDosNumtrap, AltXGivesAllMemoryBackAndAProgramLoadedAfterKeepsTheCopy) {
  Put("AGAIN.BAT", DosText({"@ECHO OFF", "NUMTRAP LOG.TXT 313", "BYSTAND", "TYPE NUMBERS.TXT", "ECHO AGAIN DONE"}));
  Put("THIRD.BAT", DosText({"@ECHO OFF", "NUMTRAP LOG.TXT 313", "IF ERRORLEVEL 1 ECHO 1 >> RC.TXT",
                            "ECHO THIRD DONE"}));
  ASSERT_TRUE(Boot({"@ECHO OFF", "MEMLIST M0.TXT", "NUMTRAP LOG.TXT 313", "TYPE NUMBERS.TXT"}));
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return PromptAfter(s, "Nowhere"); })) << ScreenText(Last());
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  Key("alt-x");
  ASSERT_TRUE(WaitForText("Num Trap 2.00  has been removed from memory")) << ScreenText(Last());
  const int notice = RowWith(Last(), "has been removed from memory");
  EXPECT_EQ(Last().Attr(notice, 1), 0x0F);
  Type("memlist m2.txt\n");
  ASSERT_TRUE(WaitForText("MEMLIST DONE")) << ScreenText(Last());

  // loaded again, with a program after it on the clock tick
  Type("again\n");
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return PromptAfter(s, "AGAIN DONE"); })) << ScreenText(Last());
  const Snapshot prompt = Last();
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  CloseBarAndCompare(prompt, "with BYSTAND");
  ASSERT_TRUE(OpenBar());
  Key("alt-x");  // the clock is no longer the kit's own: the copy stays, its hot key dead
  ASSERT_TRUE(WaitFor([&](const Snapshot& s) { return s.cells == prompt.cells; })) << ScreenText(Last());
  Type("third\n");
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return PromptAfter(s, "THIRD DONE"); })) << ScreenText(Last());
  EXPECT_NE(RowWith(Last(), "Num Trap 2.00  has already been loaded."), 0) << ScreenText(Last());
  EXPECT_EQ(RowWith(Last(), "has been removed from memory"), 0);
  Key("ctrl-shift-a");
  Type("echo x\n");
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return RowWith(s, "echo x") != 0; })) << ScreenText(Last());
  EXPECT_FALSE(BarOpen(Last())) << "the hot key is dead";
  PowerOff();

  EXPECT_EQ(ErrorLevel(Get("RC.TXT")), 0) << "already loaded ends with 0";
  const long before = FreeParagraphs(Get("M0.TXT"));
  ASSERT_GT(before, 0);
  EXPECT_EQ(FreeParagraphs(Get("M2.TXT")), before) << "Alt-X gave every paragraph back\n"
                                                  << Get("M0.TXT") << "--\n" << Get("M2.TXT");
}

// The bar at the prompt with the help row, the default area code and every
// kind of save; F5 refused three times, then a new log made and saved to;
// the bar while DOS is busy and over a program in INT 16h, and the removal
// with its notice. STACKUSE.COM reads from the freed copy how deep its
// stack was ever used: the margin for interrupts must be left.
TEST_F(FreeDosNumtrap, EveryDeepPathLeavesTheStacksMarginFree) {
  ResidentStack stack;
  ASSERT_TRUE(ReadResidentStack(std::filesystem::path(NUMTRAP_DOS_DIR) / "NUMTRAP.elf", stack));
  Install("STACKUSE.COM");
  Install("NESTING.COM");
  Put("BINARY.BIN", std::string("MZ\0\0data", 8));
  ASSERT_TRUE(Boot({"@ECHO OFF", "NESTING N.TXT", "NUMTRAP LOG.TXT 313 DETROIT.DAT", "TYPE NUMBERS.TXT"}));
  // keys while NESTING waits: the keyboard's interrupt nests on its stack too
  ASSERT_TRUE(WaitForText("NESTING READY")) << ScreenText(Last());
  for (const char* key : {"a", "shift-b", "down", "c"}) Key(key);
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return PromptAfter(s, "Nowhere"); })) << ScreenText(Last());
  const Snapshot prompt = Last();
  auto highlightOn = [&](const std::string& text) {
    return [row = RowWith(prompt, text)](const Snapshot& s) { return BarOpen(s) && HighlightRow(s) == row; };
  };
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  KeysUntil({"f1"}, [](const Snapshot& s) { return BarSays(s, "<RET>-Save Num"); }, "the help row");
  KeysUntil({"x"}, [](const Snapshot& s) { return BarSays(s, "F1-Help"); }, "the help row gone");
  KeysUntil({"f6", "2", "1", "2", "ret"}, [](const Snapshot& s) { return BarSays(s, "Default Area:212"); }, "F6");
  KeysUntil({"ret"}, [](const Snapshot& s) { return BarSays(s, "Txt:"); }, "Enter asks for the description");
  Type("motor");
  KeysUntil({"ret"}, highlightOn("Eastside"), "saved, on to the next number");
  KeysUntil({"f10", "end", "ret"}, highlightOn("Gotham"), "the line saved");
  Type("goth");
  KeysUntil({"ret"}, highlightOn("Nowhere"), "the typed description saved");
  Type("2125550000");
  KeysUntil({"ret"}, [](const Snapshot& s) { return BarSays(s, "Txt:"); }, "the typed number");
  Type("typed");
  KeysUntil({"ret"}, [](const Snapshot& s) { return BarSays(s, "F1-Help"); }, "the typed number saved");
  CloseBarAndCompare(prompt, "saves");

  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  KeysUntil({"f5", "ctrl-x"}, [](const Snapshot& s) { return BarSays(s, "Output File:"); }, "F5");
  RefusedLog("numtrap.dat");
  RefusedLog("detroit.dat");
  RefusedLog("binary.bin");
  Type("new.txt");
  KeysUntil({"ret"}, [](const Snapshot& s) { return BarSays(s, "F1-Help"); }, "the new log made");
  KeysUntil({"ret"}, [](const Snapshot& s) { return BarSays(s, "Txt:"); }, "Enter asks for the description");
  KeysUntil({"ret"}, highlightOn("Eastside"), "saved to the new log");
  CloseBarAndCompare(prompt, "F5");

  Type("busy\n");
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return LineDone(s, "BUSY READY"); })) << ScreenText(Last());
  const Snapshot busy = Last();
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  CloseBarAndCompare(busy, "busy DOS");
  Key("q");
  ASSERT_TRUE(WaitForText("BUSY DONE")) << ScreenText(Last());

  std::ostringstream run;
  run << std::hex << "stackuse s.txt " << stack.bottom << " " << stack.top << " wait\n";
  Type(run.str());
  ASSERT_TRUE(WaitFor([](const Snapshot& s) { return LineDone(s, "STACKUSE READY"); })) << ScreenText(Last());
  ASSERT_TRUE(OpenBar()) << ScreenText(Last());
  Key("alt-x");
  ASSERT_TRUE(WaitForText("Num Trap 2.00  has been removed from memory")) << ScreenText(Last());
  Key("q");
  ASSERT_TRUE(WaitForText("STACKUSE DONE")) << ScreenText(Last());
  PowerOff();

  EXPECT_NE(Get("LOG.TXT").find("212-555-0000   NYC  typed"), std::string::npos) << Get("LOG.TXT");
  EXPECT_EQ(Get("BINARY.BIN"), std::string("MZ\0\0data", 8)) << "refused: it holds a NUL byte";
  EXPECT_NE(Get("NEW.TXT").find("313-225-0199 ! DETRO*"), std::string::npos) << Get("NEW.TXT");
  const std::string used = Get("S.TXT");
  ASSERT_EQ(used.substr(0, 6), "STACK ") << used;
  const unsigned long bytes = std::stoul(used.substr(6));
  const std::string nesting = Get("N.TXT");
  ASSERT_EQ(nesting.substr(0, 4), "IRQ ") << nesting;
  const unsigned long irq = std::stoul(nesting.substr(4)), bios = std::stoul(nesting.substr(nesting.find("BIOS ") + 5));
  std::cout << "FreeDOS: interrupts nest " << irq << " bytes deep below a waiting program, the BIOS's calls "
            << bios << "\n";
  EXPECT_LE(irq, stack.margin) << "the margin holds what was measured to nest";
  std::cout << "FreeDOS: stack used: " << bytes << " of " << stack.Bytes() << " bytes (at most "
            << stack.Bytes() - stack.margin << ", the rest kept for interrupts)\n";
  EXPECT_LE(bytes + stack.margin, stack.Bytes()) << "less than the margin is left free";
}

}  // namespace
