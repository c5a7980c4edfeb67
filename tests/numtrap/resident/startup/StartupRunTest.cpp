// build/numtrap's start-up as a user sees it: every message, the stream it
// goes to and the exit status, their order, and what is on disk afterwards.
// Without a terminal the installation fails, so a run that passes every
// check ends with the installation's failure message.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/numtrap/resident/startup/RunNumtrap.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Usage =
    "Usage:  NUMTRAP  <drive:\\path\\filename>  <Default A_Code>  [Local Data File]\n"
    "\n"
    "-Local Data File optional.\n";
// standard input is /dev/null here: the message, then why
const std::string InstallFailed =
    "Num Trap 2.00  Error:  TSR Init failed.\nnumtrap: standard input: not a terminal\n";
const std::string Header =
    "Number       Loc/Nwk   Description                                NumTrap 2.00 \n"
    "============ = ====== =========================================================\n";

std::string Fatal(const std::string& message) { return "\n" + message + "\n\n"; }
const std::string NoCities = Fatal("Unable to find NUMTRAP.DAT");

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

// What one run must show: each stream and the status. A message about a
// file is followed by one line saying why ("numtrap: NAME: reason"), which
// reason where the case gives it.
struct Shown {
  std::string out, err;
  int exit;
  bool why = false;
};
const Shown UsageError{"", Usage, 2};
const Shown Installs{"", InstallFailed, 1};
Shown Error(const std::string& message) { return {"", Fatal(message), 1, true}; }
Shown Error(const std::string& message, const std::string& why) {
  return {"", Fatal(message) + "numtrap: " + why + "\n", 1};
}

// The error stream as the case wants it: the message first, unchanged.
::testing::AssertionResult ErrorStream(const std::string& err, const Shown& want) {
  if (!want.why) {
    if (err == want.err) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error stream [" << err << "], want [" << want.err << "]";
  }
  const bool message = err.compare(0, want.err.size(), want.err) == 0;
  const std::string why = message ? err.substr(want.err.size()) : "";
  if (message && why.starts_with("numtrap: ") && why.find('\n') == why.size() - 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "error stream [" << err << "], want [" << want.err
                                       << "] and one line saying why";
}

std::string Args(const std::vector<std::string>& args) {
  std::string shown;
  for (const auto& a : args) shown += "[" + a + "]";
  return shown;
}

class NumtrapStart : public TempDirTest {
 protected:
  NumtrapRun Run(const std::vector<std::string>& args) {
    NumtrapRun run = RunNumtrap(args);
    EXPECT_EQ(Leftovers(), "") << "nothing stays resident";
    return run;
  }
  void Expect(const std::vector<std::string>& args, const Shown& want) {
    NumtrapRun run = Run(args);
    EXPECT_EQ(run.out, want.out) << Args(args);
    EXPECT_TRUE(ErrorStream(run.err, want)) << Args(args);
    EXPECT_EQ(run.Exit(), want.exit) << Args(args);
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
};

TEST_F(NumtrapStart, OptionsAndUsageTouchNoFile) {
  struct Case {
    std::vector<std::string> args;
    Shown shown;
  } cases[] = {
      {{}, UsageError},
      {{"a", "313", "c", "d"}, UsageError},
      {{"-V"}, {"Num Trap 2.00\n", "", 0}},
      {{"--version", "313"}, {"Num Trap 2.00\n", "", 0}},
      {{"-x"}, UsageError},
      {{"-list.txt", "313"}, UsageError},
      {{"--", "list.txt", "313"}, UsageError},
      {{"-"}, UsageError},
      {{"-v", "313"}, UsageError},
  };
  for (const auto& c : cases) {
    Expect(c.args, c.shown);
    EXPECT_EQ(Files(), "") << Args(c.args);
  }
}

// --help: the usage text, then what a user needs: the hot keys and the
// fallback, the bar's keys, where NUMTRAP.DAT is looked for, the files and
// variables, -V, the man page. Standard output, status 0, no file touched.
TEST_F(NumtrapStart, HelpTellsWhatAUserNeeds) {
  const char* const told[] = {"Ctrl+Shift+A", "Ctrl+\\", "tmux", "GNU screen", "Enter", "F10",
                              "F1 ", "F5 ", "F6 ", "Esc ", "Alt-X", "Up, Down", "NUMTRAP.DAT",
                              "current folder", "log file", "local data file", "pfxtool", "SHELL",
                              "NO_COLOR", "NUMTRAP_SOCKET", "XDG_RUNTIME_DIR", "-V, --version",
                              "man numtrap"};
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-h"}, {"--help"}, {"/?"}, {"--help", "313"}, {"/?", "313", "DETROIT.DAT"}}) {
    NumtrapRun run = Run(args);
    EXPECT_EQ(run.Exit(), 0) << Args(args);
    EXPECT_EQ(run.err, "") << Args(args);
    EXPECT_EQ(run.out.substr(0, Usage.size()), Usage) << Args(args);
    for (const char* t : told) EXPECT_NE(run.out.find(t), std::string::npos) << t;
    std::size_t longest = 0;
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
      longest = std::max(longest, end - at);
    EXPECT_LE(longest, 79u) << "fits an 80-column terminal";
    EXPECT_EQ(Files(), "") << Args(args);
  }
}

TEST_F(NumtrapStart, ALogNamedLikeAnOptionGoesThroughAFolder) {
  Expect({"./-list.txt", "313"}, Error("Unable to find NUMTRAP.DAT"));
  EXPECT_EQ(Files(), "-list.txt ");
  EXPECT_EQ(Get("-list.txt"), Header);
}

TEST_F(NumtrapStart, OneArgumentCreatesTheLogThenShowsUsage) {
  Expect({"list.txt"}, UsageError);
  EXPECT_EQ(Files(), "list.txt ");
  EXPECT_EQ(Get("list.txt"), Header);
}

// Names are used whole and as given; each argument is one, blanks and all.
TEST_F(NumtrapStart, NamesAreWholeAndOneArgumentEach) {
  std::filesystem::create_directories(Path("exports/of/the/week"));
  Expect({"exports/of/the/week/abcdefghijklmnopqrstuvwxyz.txt", "313"}, Error("Unable to find NUMTRAP.DAT"));
  EXPECT_EQ(Get("exports/of/the/week/abcdefghijklmnopqrstuvwxyz.txt"), Header);
  Expect({"my list.txt", "313"}, Error("Unable to find NUMTRAP.DAT"));
  EXPECT_EQ(Get("my list.txt"), Header);
  Expect({"list.txt 313"}, UsageError);  // one argument, a name with a blank
  EXPECT_EQ(Get("list.txt 313"), Header);
  EXPECT_EQ(Files(), "exports list.txt 313 my list.txt ");
}

TEST_F(NumtrapStart, AreaCodes) {
  struct Case { std::string code; bool accepted; } cases[] = {
      {"212", true}, {"313", true}, {"909", true}, {"200", true},
      {"112", false}, {"321", false}, {"31", false}, {"3130", false}, {"31a", false}, {"0313", false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Path("list.txt"));
    // An accepted code goes on to the city table, which is missing here.
    Expect({"list.txt", c.code}, c.accepted ? Error("Unable to find NUMTRAP.DAT") : UsageError);
    EXPECT_EQ(Get("list.txt"), Header) << c.code;  // the log stays, header and all
  }
}

TEST_F(NumtrapStart, MessagesInTheOrderOfTheChecks) {
  Put("DETROIT.DAT", std::string(146, '\0'));
  struct Case { const char* what; std::vector<std::string> args; Shown shown; } cases[] = {
      {"log not creatable", {"nodir\\list.txt", "313"}, Error("Invalid File to store Numbers to:  NODIR\\LIST.TXT", "nodir\\list.txt: No such file or directory")},
      {"log before local file", {"nodir/list.txt", "313", "nope.dat"}, Error("Invalid File to store Numbers to:  NODIR/LIST.TXT")},
      {"log before area code", {"nodir\\list.txt", "999"}, Error("Invalid File to store Numbers to:  NODIR\\LIST.TXT")},
      {"local file missing", {"list.txt", "313", "nope.dat"}, Error("Invalid Local Data File:  NOPE.DAT", "nope.dat: No such file or directory")},
      {"local file before area code", {"list.txt", "31", "c:\\local\\nope.dat"}, Error("Invalid Local Data File:  C:\\LOCAL\\NOPE.DAT")},
      {"area code before city table", {"list.txt", "112", "detroit.dat"}, UsageError},
      {"city table last", {"list.txt", "313", "detroit.dat"}, Error("Unable to find NUMTRAP.DAT", "NUMTRAP.DAT: No such file or directory")},
      {"names show upper-cased, cut to 20", {"c:\\data\\numbers\\bbslist.txt", "313"}, Error("Invalid File to store Numbers to:  C:\\DATA\\NUMBERS\\BBSL")},
      {"local name shown cut to 20", {"list.txt", "313", "c:\\local\\data\\detroit.dat"}, Error("Invalid Local Data File:  C:\\LOCAL\\DATA\\DETROI")},
  };
  for (const auto& c : cases) {
    NumtrapRun run = Run(c.args);
    EXPECT_EQ(run.out, c.shown.out) << c.what;
    EXPECT_TRUE(ErrorStream(run.err, c.shown)) << c.what;
    EXPECT_EQ(run.Exit(), c.shown.exit) << c.what;
  }
  EXPECT_EQ(Files(), "DETROIT.DAT list.txt ");
}

// A name holding control bytes is shown with their glyphs: nothing of it
// reaches the terminal as an escape sequence.
TEST_F(NumtrapStart, NamesInMessagesReachTheTerminalAsText) {
  NumtrapRun run = Run({"list.txt", "313", "x\x1b[31m\x07.dat"});
  EXPECT_EQ(run.err, Fatal("Invalid Local Data File:  X\u2190[31M\u2022.DAT") +
                         "numtrap: x\u2190[31m\u2022.dat: No such file or directory\n");
  EXPECT_EQ(run.Exit(), 1);
  run = Run({"list.txt", "313", "d\xc3\xa9tro\xc3\xaft.dat"});  // UTF-8: détroït
  EXPECT_EQ(run.err, Fatal("Invalid Local Data File:  D\u00e9TRO\u00efT.DAT") +  // only a-z are upper-cased
                         "numtrap: d\u00e9tro\u00eft.dat: No such file or directory\n");
}

TEST_F(NumtrapStart, ExistingLogIsLeftByteForByte) {
  const std::string log = "313-225-0199 ! DETRO* Motor City\r\nno header, no line end\x1a tail";
  Put("list.txt", log);
  Put("NUMTRAP.DAT", Cities(42));
  Expect({"LIST.TXT", "313"}, Installs);
  EXPECT_EQ(Get("list.txt"), log);
  EXPECT_EQ(Files(), "NUMTRAP.DAT list.txt ");
}

// What is not a regular file we may write is no log: refused at once.
TEST_F(NumtrapStart, LogThatIsNoFileIsRefused) {
  Put("NUMTRAP.DAT", Cities(42));
  ASSERT_EQ(mkfifo(Path("fifo.txt").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.txt"));
  Put("readonly.txt", "kept\n");
  std::filesystem::permissions(Path("readonly.txt"), std::filesystem::perms::owner_read);
  struct Case { const char* name; const char* why; } cases[] = {
      {"fifo.txt", "not a regular file"}, {"folder.txt", "Is a directory"},
      {"/dev/null", "not a regular file"}, {"readonly.txt", "Permission denied"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* p = c.name; *p; ++p) shown += (*p >= 'a' && *p <= 'z') ? char(*p - 32) : *p;
    Expect({c.name, "313"}, Error("Invalid File to store Numbers to:  " + shown, std::string(c.name) + ": " + c.why));
  }
  EXPECT_EQ(Get("readonly.txt"), "kept\n");
}

// A data file named as the log (the arguments swapped, a slip of the name)
// is refused before anything is written: a line appended to it would spoil
// it. A file holding a NUL byte is no text; NUMTRAP.DAT and the local data
// file of the same line are refused also when they hold none, under any
// name that leads to them; nothing is created.
TEST_F(NumtrapStart, ADataFileIsNoLog) {
  const std::string cities = Cities(42);
  const std::string local = "\x39\x01\x07" + std::string(143, '\x01');  // no NUL byte
  const std::string noNulCities(142 * 42, '\x01');
  Put("DETROIT.DAT", std::string("\x39\x01\x07" "DETROIT") + std::string(136, '\0'));
  Put("local.dat", local);
  ASSERT_EQ(link(Path("local.dat").c_str(), Path("hardlink.txt").c_str()), 0);
  ASSERT_EQ(symlink("NUMTRAP.DAT", Path("citylink.txt").c_str()), 0);
  const std::string noText = "holds a NUL byte: no text", city = "is NUMTRAP.DAT, the city table",
                    localFile = "is the local data file";
  struct Case { const char* what; std::string cities; std::vector<std::string> args; const char* shown; std::string why; } cases[] = {
      {"the issue's swap", cities, {"DETROIT.DAT", "313"}, "DETROIT.DAT", noText},
      {"swapped with the local file", cities, {"detroit.dat", "313", "DETROIT.DAT"}, "DETROIT.DAT", localFile},
      {"the city table", cities, {"numtrap.dat", "313"}, "NUMTRAP.DAT", city},
      {"the city table without NUL", noNulCities, {"NUMTRAP.DAT", "313"}, "NUMTRAP.DAT", city},
      {"a link to the city table", noNulCities, {"citylink.txt", "313"}, "CITYLINK.TXT", city},
      {"the local file without NUL", cities, {"LOCAL.DAT", "313", "local.dat"}, "LOCAL.DAT", localFile},
      {"a hard link to the local file", cities, {"hardlink.txt", "313", "local.dat"}, "HARDLINK.TXT", localFile},
      {"a new name that is the local file's", cities, {"new.dat", "313", "NEW.DAT"}, "NEW.DAT", localFile},
  };
  for (const Case& c : cases) {
    Put("NUMTRAP.DAT", c.cities);
    Expect(c.args, Error(std::string("Invalid File to store Numbers to:  ") + c.shown, c.args[0] + ": " + c.why));
    EXPECT_EQ(Get("NUMTRAP.DAT"), c.cities) << c.what;
    EXPECT_EQ(Get("local.dat"), local) << c.what;
    EXPECT_EQ(Get("DETROIT.DAT").size(), 146u) << c.what;
    EXPECT_EQ(Files(), "DETROIT.DAT NUMTRAP.DAT citylink.txt hardlink.txt local.dat ") << c.what;
  }
  // a text log beside them still loads
  Put("NUMTRAP.DAT", cities);
  Expect({"list.txt", "313", "local.dat"}, Installs);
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
    EXPECT_EQ(run.err, InstallFailed) << c.what;
  }
  EXPECT_EQ(Get("NUMTRAP.DAT"), Cities(42));
  EXPECT_EQ(Get("DETROIT.DAT"), "");
}

// Both exchange files are only read: read-only ones load (the installed
// samples are read-only).
TEST_F(NumtrapStart, ReadOnlyExchangeFilesLoad) {
  Put("NUMTRAP.DAT", Cities(42));
  Put("DETROIT.DAT", std::string(146, '\0'));
  for (const char* f : {"NUMTRAP.DAT", "DETROIT.DAT"})
    std::filesystem::permissions(Path(f), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Expect({"list.txt", "313", "detroit.dat"}, Installs);
}

TEST_F(NumtrapStart, TheSuppliedFilesLoad) {
  std::filesystem::copy_file(std::string(NUMTRAP_BUILD_DIR) + "/NUMTRAP.DAT", Path("NUMTRAP.DAT"));
  Expect({"list.txt", "313"}, Installs);
  EXPECT_EQ(Get("list.txt"), Header);
}

// A folder, a pipe or a device is no exchange file; a pipe never hangs the load.
TEST_F(NumtrapStart, ExchangeFilesThatAreNoFiles) {
  std::filesystem::create_directory(Path("NUMTRAP.DAT"));
  Expect({"list.txt", "313"}, Error("Unable to find NUMTRAP.DAT", "NUMTRAP.DAT: Is a directory"));
  std::filesystem::remove(Path("NUMTRAP.DAT"));
  ASSERT_EQ(mkfifo(Path("NUMTRAP.DAT").c_str(), 0600), 0);
  Expect({"list.txt", "313"}, Error("Unable to find NUMTRAP.DAT", "NUMTRAP.DAT: not a regular file"));
  std::filesystem::remove(Path("NUMTRAP.DAT"));
  Put("NUMTRAP.DAT", Cities(42));
  ASSERT_EQ(mkfifo(Path("local.dat").c_str(), 0600), 0);
  Expect({"list.txt", "313", "local.dat"}, Error("Invalid Local Data File:  LOCAL.DAT", "local.dat: not a regular file"));
  Expect({"list.txt", "313", "/dev/zero"}, Error("Invalid Local Data File:  /DEV/ZERO", "/dev/zero: not a regular file"));
}

}  // namespace
