// How deep NUMTRAP's resident stack is used, measured in DOSBox (its
// start-up's own stack at the end): the kit marks the stack before it
// hooks anything, the pop-up runs every deep path
// (the help row, the default area code, every kind of save with the log's
// creation at F5 to a new name, F5's refusals, the bar from the clock tick
// and from DOS's idle call, the refusal tone, the removal and its notice),
// and TESTDRV.COM reads from the copy what is no longer the mark. The
// stack must keep its margin for interrupts free; NESTING.COM measures how
// deep interrupts and the BIOS go here.
#include <iostream>

#include "tests/realdos/Elf.h"
#include "tests/realdos/NumtrapDos.h"

using namespace numtrapdos;

namespace {

class DosBoxStack : public NumtrapDosTest {};

TEST_F(DosBoxStack, EveryDeepPathLeavesTheMarginFree) {
  ResidentStack stack;
  ASSERT_TRUE(ReadResidentStack(std::filesystem::path(NUMTRAP_DOS_DIR) / "NUMTRAP.elf", stack));
  const std::string read = "STACK " + Hex(stack.bottom) + " " + Hex(stack.top);
  Put("BINARY.BIN", std::string("MZ\0\0data", 8));
  Script("S.TXT", {"SHOW SCREEN.TXT", read,
                   "KEYS F1 \"x\" F6 \"212\" ENTER ENTER \"Motor\" ENTER F10 END ENTER \"Goth\" ENTER",
                   "KEYS \"2125550000\" ENTER \"Typed\" ENTER ESC", "HOT", "SHOW SCREEN.TXT",
                   "KEYS F5 CTRLX \"numtrap.dat\" ENTER CTRLX \"detroit.dat\" ENTER CTRLX \"binary.bin\" ENTER",
                   "KEYS CTRLX \"new.txt\" ENTER ENTER ENTER ESC", "HOTIDLE", "HOTBUSY", read,
                   "KEYS ALTX", "HOT", "WAITGONE", read});
  Install("NESTING.COM");
  ASSERT_TRUE(Run(DosLines({"@echo off", "NESTING N.TXT", "NUMTRAP log.txt 313 detroit.dat", "TESTDRV S.TXT A"})));
  const std::vector<std::string> log = DriverLog("A");
  ASSERT_EQ(log.size(), 13u) << ScreenText(Snap("A", SnapCount("A")));
  for (std::size_t at : {0u, 8u, 12u}) ASSERT_EQ(log[at].substr(0, 6), "STACK ") << log[at];
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 8),
            (std::vector<std::string>{"HOT taken", "POPUP done", "HOT taken", "PENDING while InDOS", "POPUP done",
                                      "HOT taken", "DROPPED"}));
  EXPECT_EQ(std::vector<std::string>(log.begin() + 9, log.begin() + 12),
            (std::vector<std::string>{"HOT taken", "POPUP done", "GONE"}));
  // every path ran as it does for a user
  EXPECT_NE(Get("LOG.TXT").find("212-555-0000   NYC  Typed"), std::string::npos) << Get("LOG.TXT");
  EXPECT_EQ(Get("BINARY.BIN"), std::string("MZ\0\0data", 8)) << "refused: it holds a NUL byte";
  EXPECT_NE(Get("NEW.TXT").find("313-225-0199 ! DETRO*"), std::string::npos) << "F5 made the new log and saved to it";
  const unsigned long used = std::stoul(log[12].substr(6));
  const std::string nesting = Get("N.TXT");
  ASSERT_EQ(nesting.substr(0, 4), "IRQ ") << nesting;
  const unsigned long irq = std::stoul(nesting.substr(4)), bios = std::stoul(nesting.substr(nesting.find("BIOS ") + 5));
  std::cout << "DOSBox: interrupts nest " << irq << " bytes deep below a waiting program, the BIOS's calls " << bios
            << "\n";
  EXPECT_LE(irq, stack.margin) << "the margin holds what was measured to nest";
  std::cout << "DOSBox: stack used: " << used << " of " << stack.Bytes() << " bytes (at most "
            << stack.Bytes() - stack.margin << ", the rest kept for interrupts)\n";
  EXPECT_LE(used + stack.margin, stack.Bytes()) << "less than the margin is left free";
}

// The start-up runs on a 3 KB stack of its own above its code (Com.ld),
// which nothing stops a deeper use from running out of: going resident
// (the tables, the local file, the log's name, the kit installed) must leave
// it the margin too. STACKRUN.COM marks the memory and reads the copy.
TEST_F(DosBoxStack, GoingResidentLeavesTheStartupStackTheMargin) {
  Elf elf;
  std::uint32_t code = 0, top = 0, margin = 0;
  ASSERT_TRUE(ReadElf(std::filesystem::path(NUMTRAP_DOS_DIR) / "NUMTRAP.elf", elf));
  ASSERT_TRUE(elf.Symbol("__startup_end", code) && elf.Symbol("__startup_stack_top", top) &&
              elf.Symbol("__stack_margin", margin));
  const std::uint32_t bottom = (code + 3) & ~3u;
  Install("STACKRUN.COM");
  Script("T.TXT", {"STATUS"});
  ASSERT_TRUE(Run(DosLines({"@echo off", "STACKRUN S.TXT " + Hex(bottom) + " " + Hex(top) +
                                             " NUMTRAP.COM log.txt 313 detroit.dat", "TESTDRV T.TXT A"})));
  EXPECT_EQ(DriverLog("A"), (std::vector<std::string>{"STATUS 0"})) << "the copy went resident";
  const std::string got = Get("S.TXT");
  ASSERT_EQ(got.substr(0, 6), "STACK ") << got;
  ASSERT_NE(got.substr(6, 4), "NONE") << "the copy was not found";
  const unsigned long used = std::stoul(got.substr(6));
  std::cout << "DOSBox: start-up stack used: " << used << " of " << top - bottom << " bytes (at most "
            << top - bottom - margin << ")\n";
  EXPECT_LE(used + margin, top - bottom);
}

}  // namespace
