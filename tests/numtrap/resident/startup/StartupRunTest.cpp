// build/numtrap's start-up as a user sees it: the messages, their order,
// what is on disk afterwards, exit code 0 on every path. Without a terminal
// the installation fails, so a run that passes every check ends with the
// installation's failure message.
#include <string>
#include <vector>

#include "tests/numtrap/resident/startup/RunNumtrap.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Usage =
    "Usage:  NUMTRAP  <drive:\\path\\filename>  <Default A_Code>  [Local Data File]\n"
    "\n"
    "-Local Data File optional.\n";
const std::string InstallFailed = "Num Trap 2.00  Error:  TSR Init failed.\n";
const std::string Header =
    "Number       Loc/Nwk   Description                                NumTrap 2.00 \r\n"
    "============ = ====== =========================================================\r\n";

std::string Fatal(const std::string& message) { return "\n" + message + "\n\n"; }

std::string Record(int n) {
  std::string rec(142, '\0');
  rec[0] = static_cast<char>(n);  // area code n, city code "C"
  rec[2] = 1;
  rec[3] = 'C';
  return rec;
}

std::string Cities(int count, int extraBytes = 0) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += Record(i);
  return out + Record(count + 1).substr(0, static_cast<std::size_t>(extraBytes));
}

class NumtrapStart : public TempDirTest {
 protected:
  NumtrapRun Run(const std::vector<std::string>& args) {
    NumtrapRun run = RunNumtrap(args);
    EXPECT_TRUE(run.ExitedWithZero()) << "status " << run.status;
    EXPECT_EQ(Leftovers(), "") << "nothing stays resident";
    return run;
  }
  // What a copy that ended left in the resident registry.
  std::string Leftovers() const {
    std::string out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Path(".run"), ec))
      if (!e.is_directory()) out += e.path().filename().string() + " ";
    return out;
  }
  // The folder's files, without the run's own HOME.
  std::string Files() const {
    std::string all = Listing();
    std::string skip = ".run ";
    std::size_t at = all.find(skip);
    if (at != std::string::npos) all.erase(at, skip.size());
    return all;
  }
  // Passes every check up to the installation.
  static bool Installed(const NumtrapRun& run) {
    return run.out.size() >= InstallFailed.size() &&
           run.out.compare(run.out.size() - InstallFailed.size(), InstallFailed.size(), InstallFailed) == 0 &&
           run.out.find("Usage") == std::string::npos && run.out.find("Invalid") == std::string::npos &&
           run.out.find("Unable") == std::string::npos;
  }
};

TEST_F(NumtrapStart, UsageBeforeAnyFileIsTouched) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"a", "313", "c", "d"}, {"--help"}, {"/?"}, {"--help", "313"}, {"/?", "313", "DETROIT.DAT"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += "[" + a + "]";
    NumtrapRun run = Run(args);
    EXPECT_EQ(run.out, Usage) << shown;
    EXPECT_EQ(Files(), "") << shown;
  }
}

TEST_F(NumtrapStart, OneArgumentCreatesTheLogThenShowsUsage) {
  NumtrapRun run = Run({"list.txt"});
  EXPECT_EQ(run.out, Usage);
  EXPECT_EQ(Files(), "LIST.TXT ");
  EXPECT_EQ(Get("LIST.TXT"), Header);
}

TEST_F(NumtrapStart, NewLogGetsTheCutUpperCaseName) {
  NumtrapRun run = Run({"abcdefghijklmnopqrstuvwxyz.txt"});
  EXPECT_EQ(run.out, Usage);
  EXPECT_EQ(Files(), "ABCDEFGHIJKLMNOPQRST ");
  EXPECT_EQ(Get("ABCDEFGHIJKLMNOPQRST"), Header);
}

// Arguments are split at every blank or control character, as DOS splits
// its command tail; quoting does not join them.
TEST_F(NumtrapStart, ArgumentsSplitAtBlanksAndTabs) {
  EXPECT_EQ(Run({"list.txt 313"}).out, Fatal("Unable to find NUMTRAP.DAT"));
  EXPECT_EQ(Run({"list.txt\t313", "a", "b"}).out, Usage);
  EXPECT_EQ(Run({"  list.txt  ", "", "313"}).out, Fatal("Unable to find NUMTRAP.DAT"));
}

TEST_F(NumtrapStart, AreaCodes) {
  struct Case { std::string code; bool accepted; } cases[] = {
      {"212", true}, {"313", true}, {"909", true}, {"200", true},
      {"112", false}, {"321", false}, {"31", false}, {"3130", false}, {"31a", false}, {"0313", false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Path("LIST.TXT"));
    NumtrapRun run = Run({"list.txt", c.code});
    // An accepted code goes on to the city table, which is missing here.
    EXPECT_EQ(run.out, c.accepted ? Fatal("Unable to find NUMTRAP.DAT") : Usage) << c.code;
    EXPECT_EQ(Get("LIST.TXT"), Header) << c.code;  // the log stays, header and all
  }
}

TEST_F(NumtrapStart, MessagesInTheOrderOfTheChecks) {
  Put("DETROIT.DAT", std::string(146, '\0'));
  struct Case { const char* what; std::vector<std::string> args; std::string out; } cases[] = {
      {"log not creatable", {"nodir\\list.txt", "313"}, Fatal("Invalid File to store Numbers to:  NODIR\\LIST.TXT")},
      {"log before local file", {"nodir\\list.txt", "313", "nope.dat"}, Fatal("Invalid File to store Numbers to:  NODIR\\LIST.TXT")},
      {"log before area code", {"nodir\\list.txt", "999"}, Fatal("Invalid File to store Numbers to:  NODIR\\LIST.TXT")},
      {"local file missing", {"list.txt", "313", "nope.dat"}, Fatal("Invalid Local Data File:  NOPE.DAT")},
      {"local file before area code", {"list.txt", "31", "c:\\local\\nope.dat"}, Fatal("Invalid Local Data File:  C:\\LOCAL\\NOPE.DAT")},
      {"area code before city table", {"list.txt", "112", "detroit.dat"}, Usage},
      {"city table last", {"list.txt", "313", "detroit.dat"}, Fatal("Unable to find NUMTRAP.DAT")},
      {"upper case, cut to 20", {"c:\\data\\numbers\\bbslist.txt", "313"}, Fatal("Invalid File to store Numbers to:  C:\\DATA\\NUMBERS\\BBSL")},
      {"local name cut to 20", {"list.txt", "313", "c:\\local\\data\\detroit.dat"}, Fatal("Invalid Local Data File:  C:\\LOCAL\\DATA\\DETROI")},
  };
  for (const auto& c : cases) {
    NumtrapRun run = Run(c.args);
    EXPECT_EQ(run.out, c.out) << c.what;
  }
  EXPECT_EQ(Files(), "DETROIT.DAT LIST.TXT ");
}

TEST_F(NumtrapStart, ExistingLogIsLeftByteForByte) {
  const std::string log = "313-225-0199 ! DETRO* Motor City\r\nno header, no line end\x1a tail";
  Put("list.txt", log);
  Put("NUMTRAP.DAT", Cities(42));
  NumtrapRun run = Run({"LIST.TXT", "313"});
  EXPECT_TRUE(Installed(run)) << run.out;
  EXPECT_EQ(Get("list.txt"), log);
  EXPECT_EQ(Files(), "NUMTRAP.DAT list.txt ");
}

TEST_F(NumtrapStart, ShortAndLongFilesAreNoFault) {
  struct Case { const char* what; std::string cities; std::string local; } cases[] = {
      {"42 cities", Cities(42), std::string(146, '\0')},
      {"40 cities", Cities(40), std::string(146, '\0')},
      {"50 cities", Cities(50), std::string(146, '\0')},
      {"half a record at the end", Cities(40, 71), std::string(146, '\0')},
      {"empty city table", "", std::string(146, '\0')},
      {"short local file", Cities(42), std::string(100, '\x01')},
      {"long local file", Cities(42), std::string(400, '\x01')},
      {"empty local file", Cities(42), ""},
  };
  for (const auto& c : cases) {
    Put("NUMTRAP.DAT", c.cities);
    Put("DETROIT.DAT", c.local);
    NumtrapRun run = Run({"list.txt", "313", "detroit.dat"});
    EXPECT_TRUE(Installed(run)) << c.what << ": " << run.out;
  }
  // Both files are only read.
  EXPECT_EQ(Get("NUMTRAP.DAT"), Cities(42));
  EXPECT_EQ(Get("DETROIT.DAT"), "");
}

TEST_F(NumtrapStart, TheSuppliedFilesLoad) {
  std::filesystem::copy_file(std::string(NUMTRAP_BUILD_DIR) + "/NUMTRAP.DAT", Path("NUMTRAP.DAT"));
  NumtrapRun run = Run({"list.txt", "313"});
  EXPECT_TRUE(Installed(run)) << run.out;
  EXPECT_EQ(Get("LIST.TXT"), Header);
}

TEST_F(NumtrapStart, CityTableThatCannotBeOpened) {
  std::filesystem::create_directory(Path("NUMTRAP.DAT"));
  NumtrapRun run = Run({"list.txt", "313"});
  EXPECT_EQ(run.out, Fatal("Unable to find NUMTRAP.DAT"));
}

}  // namespace
