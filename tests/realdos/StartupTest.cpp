// NUMTRAP.COM's start-up failures on DOS: each message written through the
// BIOS where the cursor stands, nothing left resident, the files as the
// steps before the failure left them.
#include <fstream>

#include "tests/realdos/NumtrapDos.h"

using namespace numtrapdos;

namespace {

struct Failure {
  const char* name;
  const char* args;
  std::vector<std::string> lines;  // from row 1 of a cleared screen
  int status;                      // ERRORLEVEL
};

const std::string Usage = "Usage:  NUMTRAP  <drive:\\path\\filename>  <Default A_Code>  [Local Data File]";

const Failure failures[] = {
    {"NoArguments", "", {Usage, "", "-Local Data File optional."}, 2},
    {"AreaCodeMissing", "list.txt", {Usage, "", "-Local Data File optional."}, 2},
    {"AreaCodeWrong", "list.txt 112", {Usage, "", "-Local Data File optional."}, 2},
    {"NoLocalFile", "list.txt 313 none.dat", {"", "Invalid Local Data File:  NONE.DAT", ""}, 1},
    {"LogCannotBeMade", "\\nodir\\x.txt 313", {"", "Invalid File to store Numbers to:  \\NODIR\\X.TXT", ""}, 1},
    // a data file named as the log (the arguments swapped) is refused, untouched
    {"LogIsTheLocalFile", "detroit.dat 313 DETROIT.DAT", {"", "Invalid File to store Numbers to:  DETROIT.DAT", ""}, 1},
    {"LogIsTheCityTable", "numtrap.dat 313", {"", "Invalid File to store Numbers to:  NUMTRAP.DAT", ""}, 1},
    {"LogHoldsANulByte", "C:\\DETROIT.DAT 313", {"", "Invalid File to store Numbers to:  C:\\DETROIT.DAT", ""}, 1},
    {"NoCityTable", "list.txt 313", {"", "Unable to find NUMTRAP.DAT", ""}, 1},  // last: the table goes first
};

class DosBoxStartup : public NumtrapDosTest {};

TEST_F(DosBoxStartup, EachFailureHasItsMessageAndNothingStaysResident) {
  const std::string detroit = Get("DETROIT.DAT");
  Script("S.TXT", {"SNAP"});
  Script("R.TXT", {"STATUS"});
  std::vector<std::string> batch = {"@echo off"};
  int n = 0;
  for (const Failure& f : failures) {
    const std::string rc = "RC" + std::to_string(++n) + ".TXT";
    if (std::string(f.name) == "NoCityTable") batch.push_back("del NUMTRAP.DAT");
    batch.insert(batch.end(), {"cls", std::string("NUMTRAP ") + f.args, KeepErrorLevel(rc),
                               "TESTDRV S.TXT S" + std::to_string(n)});
  }
  batch.push_back("TESTDRV R.TXT R");
  std::string text;
  for (const std::string& l : batch) text += l + "\r\n";
  ASSERT_TRUE(Run(text));

  n = 0;
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    const std::string prefix = "S" + std::to_string(++n);
    const Snapshot s = Snap(prefix, 1);
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
      std::string want = f.lines[i];
      want.resize(80, ' ');
      EXPECT_EQ(s.Chars(int(i) + 1), want) << ScreenText(s);
    }
    EXPECT_EQ(s.Attr(2, 1), 0x07) << "in the console's attribute";
    EXPECT_EQ(ErrorLevel("RC" + std::to_string(n) + ".TXT"), f.status);
  }
  EXPECT_EQ(DriverLog("R"), (std::vector<std::string>{"STATUS -"})) << "no copy is resident";
  EXPECT_EQ(Get("LIST.TXT").substr(0, 7), "Number ") << "the log made before the later failure stays";
  EXPECT_FALSE(Has("NONE.DAT"));
  EXPECT_EQ(Get("DETROIT.DAT"), detroit) << "the data file named as the log is as it was";
}

}  // namespace

namespace {

// What the program needs from its PSP on, from the link map.
unsigned MemoryParagraphs() {
  std::ifstream map(std::string(NUMTRAP_DOS_DIR) + "/NUMTRAP.elf.map");
  std::string line;
  while (std::getline(map, line)) {
    const std::size_t at = line.find("__memory_paragraphs = ");
    if (at != std::string::npos && line.find("0x") < at) return unsigned(std::stoul(line.substr(line.find("0x")), nullptr, 16));
  }
  return 0;
}

// A little less free memory than the image and its stack need: a message
// and ERRORLEVEL 1 before anything is touched, rather than a stack over
// whatever lies above.
TEST_F(DosBoxStartup, TooLittleMemoryEndsBeforeAnything) {
  const unsigned need = MemoryParagraphs();
  ASSERT_GT(need, 64u);
  Script("S.TXT", {"HOG " + std::to_string(need - 32), "EXEC NUMTRAP.COM new.txt 313", "HOG 0", "STATUS",
                   "EXEC PFXTOOL.COM"});
  Install("PFXTOOL.COM");
  ASSERT_TRUE(Run(DosLines({"@echo off", "TESTDRV S.TXT A"})));
  EXPECT_EQ(DriverLog("A"), (std::vector<std::string>{"EXIT 1", "STATUS -", "EXIT 2"}));
  EXPECT_FALSE(Has("NEW.TXT"));
}

}  // namespace
