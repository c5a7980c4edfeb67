#include "numtrap/popup/NumberLog.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "numtrap/resident/Startup.h"
#include "platform/dos/DosNames.h"
#include "platform/tsr/sim/SimKit.h"
#include "tests/support/FsHooks.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Header = std::string(LogHeaderLine1) + "\n" + std::string(LogHeaderLine2) + "\n";
const std::string CtrlZ = "\x1a";
const std::string Line = "313-555-1234 ! DETRO* Motor City\n";

class NumberLog : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ResetStartup();
    ResetNumberLog();
    SimKitReset();
    FsHooksReset();
    DosSetCurrentFolder("");
    OutputFileName = "LIST.TXT";
  }
  void TearDown() override {
    FsHooksReset();
    DosSetCurrentFolder("");
    TempDirTest::TearDown();
  }
  // LIST.TXT opened as the log, then given these contents (or removed).
  void LogHolds(bool present, const std::string& before) {
    bool failed = true;
    OpenLog(failed);
    ASSERT_FALSE(failed);
    std::filesystem::remove_all(Path("LIST.TXT"));
    if (present) Put("LIST.TXT", before);
  }
  bool Append() { return AppendLogLine("313-555-1234", true, true, "DETROIT", "Motor City"); }
  // Runs what with files limited to limit bytes, as under `ulimit -f` or on
  // a nearly full disk; the terminal kit ignores SIGXFSZ as this does.
  template <typename What>
  static void WithFileLimit(std::size_t limit, What what) {
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    what();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
  }
};

TEST(LogFlags, Composition) {
  struct Case { bool local, nwk; std::string code, flags; } cases[] = {
      {true, true, "DETROIT", "! DETRO*"},   // longer than 5: cut, marked
      {false, true, "DETROIT", "  DETRO*"},
      {true, true, "CHICA", "! CHICA "},     // exactly 5: whole
      {false, true, "NYC", "  NYC "},        // shorter: not padded
      {true, true, "", "!  "},
      {true, false, "DETROIT", "!       "},  // off the network the code is not shown
      {false, false, "NYC", "        "},
      {false, true, "PHILADELPHI", "  PHILA*"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(LogFlags(c.local, c.nwk, c.code).View()), c.flags)
        << c.local << c.nwk << " '" << c.code << "'";
}

TEST(LogHeader, ColumnsOfTheFields) {
  ASSERT_EQ(LogHeaderLine1.size(), 79u);
  ASSERT_EQ(LogHeaderLine2.size(), 79u);
  EXPECT_EQ(LogHeaderLine1.substr(23, 11), "Description");
  EXPECT_EQ(LogHeaderLine1.substr(66, 13), "NumTrap 2.00 ");
  EXPECT_EQ(LogHeaderLine2, std::string(12, '=') + " = " + std::string(6, '=') + " " + std::string(57, '='));
}

TEST_F(NumberLog, OpenLogFileStates) {
  struct Case { const char* what; std::string name; bool present; std::string before; std::string after; } cases[] = {
      {"new file gets the header", "LIST.TXT", false, "", Header},
      {"existing text untouched", "LIST.TXT", true, "old line\r\n" + CtrlZ + "junk", "old line\r\n" + CtrlZ + "junk"},
      {"empty file gets no header", "LIST.TXT", true, "", ""},
      {"header only is not doubled", "LIST.TXT", true, Header, Header},
      {"found in lower case", "list.txt", true, "x", "x"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Path(c.name));
    std::filesystem::remove_all(Path("LIST.TXT"));
    if (c.present) Put(c.name, c.before);
    bool failed = true;
    OpenLog(failed);
    EXPECT_FALSE(failed) << c.what;
    EXPECT_EQ(Get(c.name), c.after) << c.what;
    EXPECT_EQ(Listing(), c.name + " ") << c.what;
    EXPECT_EQ(std::string(LogName()), Path(c.name).string()) << c.what;
  }
}

// Only a regular file that may be written is a log; what fails keeps the
// log in use.
TEST_F(NumberLog, OpenLogRefusesWhatIsNoLog) {
  bool failed = true;
  OpenLog(failed);
  ASSERT_FALSE(failed);
  const std::string inUse(LogName());
  std::filesystem::create_directory(Path("DIR"));
  ASSERT_EQ(mkfifo(Path("FIFO").c_str(), 0600), 0);
  Put("READONLY", "kept\n");
  std::filesystem::permissions(Path("READONLY"), std::filesystem::perms::owner_read);
  for (const char* name : {"DIR", "FIFO", "/dev/null", "READONLY", "NODIR\\LIST.TXT", ""}) {
    OutputFileName = name;
    failed = false;
    OpenLog(failed);
    EXPECT_TRUE(failed) << name;
    EXPECT_EQ(std::string(LogName()), inUse) << name;
  }
  EXPECT_EQ(Get("READONLY"), "kept\n");
  EXPECT_EQ(Listing(), "DIR FIFO LIST.TXT READONLY ");  // nothing left behind
  EXPECT_EQ(SimKitRefusalTones(), 0);  // at start-up the message says it
}

// The name is resolved when the log is opened; where relative names lead
// later does not move it. A new name is resolved where they lead then.
TEST_F(NumberLog, TheLogIsNamedOnceWhenOpened) {
  std::filesystem::create_directory(Path("user"));
  bool failed = true;
  OpenLogNamed("list.txt", failed);
  ASSERT_FALSE(failed);
  ASSERT_TRUE(DosSetCurrentFolder(Path("user").string()));
  EXPECT_TRUE(Append());
  EXPECT_EQ(Get("list.txt"), Header + Line);
  ReopenLog(failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(std::string(LogName()), Path("list.txt").string());
  OutputFileName = "other.txt";
  OpenLog(failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(std::string(LogName()), Path("user/other.txt").string());
  EXPECT_EQ(Get("user/other.txt"), Header);
  EXPECT_EQ(Listing("user"), "other.txt ");
}

// Room for half the header only: the new log is not made at all, rather
// than left with part of its header.
TEST_F(NumberLog, NewLogIsMadeWholeOrNotAtAll) {
  bool failed = false;
  WithFileLimit(Header.size() / 2, [&] { OpenLog(failed); });
  EXPECT_TRUE(failed);
  EXPECT_EQ(Listing(), "");
}

// A file size limit (`ulimit -f`) past which the line would go: the save
// fails with the refusal tone and the log is byte for byte as it was.
TEST_F(NumberLog, FileSizeLimitLeavesTheLogAsItWas) {
  struct Case { std::string before; std::size_t limit; } cases[] = {
      {Header + CtrlZ, Header.size() + 20},  // part of the line would fit; the end mark comes back
      {Header, Header.size()},               // a log at the limit already
      {Header + CtrlZ, Header.size()},       // and its end mark past it
  };
  for (const auto& c : cases) {
    LogHolds(true, c.before);
    bool written = true;
    WithFileLimit(c.limit, [&] { written = Append(); });
    EXPECT_FALSE(written) << c.limit;
    EXPECT_EQ(Get("LIST.TXT"), c.before) << c.limit;
  }
  EXPECT_EQ(SimKitRefusalTones(), 3);
}

TEST_F(NumberLog, AppendFileStates) {
  const std::string filler(200, 'x');
  struct Case { const char* what; bool present; std::string before, after; } cases[] = {
      {"header then line", true, Header, Header + Line},
      {"deleted log: line only, no header", false, "", Line},
      {"Ctrl-Z at the end is cut", true, Header + CtrlZ, Header + Line},
      {"cut at the first Ctrl-Z, what follows goes", true, "a\r\n" + CtrlZ + "b" + CtrlZ + "c", "a\r\n" + Line},
      {"Ctrl-Z before the last 128 bytes stays", true, CtrlZ + filler, CtrlZ + filler + Line},
      {"Ctrl-Z at byte 128 from the end is cut", true, filler + CtrlZ + std::string(127, 'y'), filler + Line},
      {"no line end before is kept as it is", true, "abc", "abc" + Line},
  };
  for (const auto& c : cases) {
    LogHolds(c.present, c.before);
    EXPECT_TRUE(Append()) << c.what;
    EXPECT_EQ(Get("LIST.TXT"), c.after) << c.what;
  }
  EXPECT_EQ(SimKitRefusalTones(), 0);
}

TEST_F(NumberLog, LinesFollowOneAnother) {
  LogHolds(true, Header);
  AppendLogLine("212-555-0143", false, true, "NYC", "Gotham Nights");
  AppendLogLine("907-555-0100", false, false, "", "");
  EXPECT_EQ(Get("LIST.TXT"), Header +
                                 "212-555-0143   NYC  Gotham Nights\n"
                                 "907-555-0100          \n");  // empty description ends in the blank
}

// A line stays one line: characters from the screen or a field that are
// control bytes (the glyphs a crafted screen shows) are written as their
// glyphs in UTF-8, never as line ends or escape sequences.
TEST_F(NumberLog, LinesHoldNoControlBytes) {
  struct Case { const char* what; std::string code, description, logged; } cases[] = {
      {"line ends and Esc", "DET", "a\nb\rc\x1b[2Jd", "a\u25d9b\u266ac\u2190[2Jd"},
      {"every control byte", "DET", std::string("\x01\x07\x08\x09\x0c\x1a\x7f", 7), "\u263a\u2022\u25d8\u25cb\u2640\u2192\u2302"},
      {"a NUL", "DET", std::string("x\0y", 3), "x y"},
      {"code page 437 letters", "DET", "Caf\x82 M\x81nchen \x9c", "Caf\u00e9 M\u00fcnchen \u00a3"},
      {"in the city code", "D\x1b\x0a", "x", "x"},
  };
  for (const auto& c : cases) {
    LogHolds(true, "");
    EXPECT_TRUE(AppendLogLine("313-555-1234", false, true, c.code, c.description)) << c.what;
    const std::string log = Get("LIST.TXT");
    EXPECT_EQ(log.find_first_of(std::string("\x00\x01\x1b\r\x7f", 5)), std::string::npos) << c.what;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.what;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
  }
  LogHolds(true, "");
  AppendLogLine("313-555-1234", false, true, "D\x1b\x0a", "x");
  EXPECT_EQ(Get("LIST.TXT"), "313-555-1234   D\u2190\u25d9  x\n");
  LogHolds(true, "");
  AppendLogLine("313-555-1234", true, true, "M\x81NCHEN", "Caf\x82");  // code page 437 city code
  EXPECT_EQ(Get("LIST.TXT"), "313-555-1234 ! M\u00fcNCH* Caf\u00e9\n") << "five characters, not bytes";
}

// Copies of NUMTRAP saving to one log at once: every line arrives whole.
TEST_F(NumberLog, LinesOfSeveralCopiesNeverMix) {
  LogHolds(true, Header);
  constexpr int Copies = 8, Lines = 50;
  std::vector<pid_t> children;
  for (int copy = 0; copy < Copies; ++copy) {
    pid_t pid = fork();
    if (pid == 0) {
      const std::string description = "copy " + std::to_string(copy) + " " + std::string(40, char('a' + copy));
      for (int i = 0; i < Lines; ++i)
        if (!AppendLogLine("313-555-0" + std::to_string(100 + i), false, false, "", description)) _exit(1);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string log = Get("LIST.TXT");
  ASSERT_EQ(log.substr(0, Header.size()), Header);
  std::set<std::string> seen;
  std::size_t at = Header.size(), count = 0;
  for (std::size_t end; (end = log.find('\n', at)) != std::string::npos; at = end + 1, ++count) {
    const std::string line = log.substr(at, end - at);
    ASSERT_EQ(line.size(), 12u + 10 + 7 + 40) << line;
    const char mark = line.back();
    EXPECT_EQ(line.substr(line.size() - 40), std::string(40, mark)) << line;
    seen.insert(line);
  }
  EXPECT_EQ(at, log.size());
  EXPECT_EQ(count, std::size_t(Copies * Lines));
  EXPECT_EQ(seen.size(), std::size_t(Copies * Lines));
}

// Each line is flushed to the disk before the save is over.
TEST_F(NumberLog, EveryLineIsFlushed) {
  LogHolds(true, Header);
  std::string seen;
  FsHooks.beforeFdatasync = [&](int) { seen = Get("LIST.TXT"); };
  EXPECT_TRUE(Append());
  EXPECT_EQ(FsHooks.fdatasyncCalls, 1);
  EXPECT_EQ(seen, Header + Line);
}

// A disk that reports an error on the flush has not got the line: it is taken
// back and the refusal tone sounds.
TEST_F(NumberLog, FailedFlushIsALostLine) {
  struct Case { const char* what; bool present; std::string before, after; } cases[] = {
      {"header only", true, Header, Header},
      {"earlier lines", true, Header + "212-555-0143   NYC  x\n", Header + "212-555-0143   NYC  x\n"},
      {"end mark kept", true, Header + CtrlZ + "junk", Header + CtrlZ + "junk"},
      {"deleted log: made again, empty", false, "", ""},
  };
  int tones = 0;
  for (const auto& c : cases) {
    LogHolds(c.present, c.before);
    FsHooks.fdatasyncError = EIO;
    EXPECT_FALSE(Append()) << c.what;
    FsHooks.fdatasyncError = 0;
    EXPECT_EQ(SimKitRefusalTones(), ++tones) << c.what;
    EXPECT_EQ(Get("LIST.TXT"), c.after) << c.what;
  }
}

// Another program that makes the log while it is being created keeps its
// file: OpenLog leaves it as it is, AppendLogLine appends to it.
TEST_F(NumberLog, LogMadeMeanwhileIsKept) {
  FsHooks.beforeFsync = [this](int) {
    if (!Has("LIST.TXT")) Put("LIST.TXT", "theirs\r\n");
  };
  bool failed = true;
  OpenLog(failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(Get("LIST.TXT"), "theirs\r\n");
  std::filesystem::remove(Path("LIST.TXT"));
  EXPECT_TRUE(AppendLogLine("907-555-0100", false, false, "", "x"));
  EXPECT_EQ(Get("LIST.TXT"), "theirs\r\n907-555-0100          x\n");
  EXPECT_EQ(Listing(), "LIST.TXT ");
}

// What takes the log's place while resident, or a log never opened: the line
// is lost with the refusal tone, and nothing waits for a pipe's reader.
TEST_F(NumberLog, LostLineSoundsTheRefusalTone) {
  EXPECT_FALSE(Append()) << "no log opened";
  int tones = 1;
  struct Case { const char* what; void (*make)(const std::filesystem::path&); } cases[] = {
      {"a pipe", [](const std::filesystem::path& p) { mkfifo(p.c_str(), 0600); }},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"its folder gone", [](const std::filesystem::path& p) { std::filesystem::remove_all(p.parent_path()); }},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories(Path("sub"));
    OutputFileName = "sub/LIST.TXT";
    bool failed = true;
    OpenLog(failed);
    ASSERT_FALSE(failed);
    std::filesystem::remove(Path("sub/LIST.TXT"));
    c.make(Path("sub/LIST.TXT"));
    EXPECT_FALSE(Append()) << c.what;
    EXPECT_EQ(SimKitRefusalTones(), ++tones) << c.what;
    std::filesystem::remove_all(Path("sub"));
  }
}

}  // namespace
