#include "numtrap/popup/NumberLog.h"

#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "numtrap/resident/Startup.h"
#include "platform/tsr/sim/SimKit.h"
#include "tests/support/FsHooks.h"
#include "tests/support/TempDir.h"

namespace {

const std::string Header = std::string(LogHeaderLine1) + "\r\n" + std::string(LogHeaderLine2) + "\r\n";
const std::string CtrlZ = "\x1a";

class NumberLog : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ResetStartup();
    SimKitReset();
    FsHooksReset();
    OutputFileName = "LIST.TXT";
  }
  void TearDown() override {
    FsHooksReset();
    TempDirTest::TearDown();
  }
  // Runs what with files limited to limit bytes, as on a nearly full disk.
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
  struct Case { const char* what; std::string name; bool present; std::string before; bool failed; std::string after; } cases[] = {
      {"new file gets the header", "LIST.TXT", false, "", false, Header},
      {"existing text untouched", "LIST.TXT", true, "old line\r\n" + CtrlZ + "junk", false, "old line\r\n" + CtrlZ + "junk"},
      {"empty file gets no header", "LIST.TXT", true, "", false, ""},
      {"header only is not doubled", "LIST.TXT", true, Header, false, Header},
      {"found in lower case", "list.txt", true, "x", false, "x"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Path(c.name));
    std::filesystem::remove_all(Path("LIST.TXT"));
    if (c.present) Put(c.name, c.before);
    bool failed = true;
    OpenLog(failed);
    EXPECT_EQ(failed, c.failed) << c.what;
    EXPECT_EQ(Get(c.name), c.after) << c.what;
    EXPECT_EQ(Listing(), c.name + " ") << c.what;
  }
}

TEST_F(NumberLog, OpenLogFailsOnlyWhenNeitherThereNorCreatable) {
  std::filesystem::create_directory(Path("LIST.TXT"));  // a folder is not a log
  bool failed = false;
  OpenLog(failed);
  EXPECT_TRUE(failed);

  OutputFileName = "NODIR\\LIST.TXT";
  failed = false;
  OpenLog(failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Listing(), "LIST.TXT ");  // nothing left behind
  EXPECT_EQ(SimKitRefusalTones(), 0);  // at start-up the message says it

  OutputFileName = "";
  OpenLog(failed);
  EXPECT_TRUE(failed);
}

// Room for half the header only: the new log is not made at all, rather
// than left with part of its header.
TEST_F(NumberLog, NewLogIsMadeWholeOrNotAtAll) {
  bool failed = false;
  WithFileLimit(Header.size() / 2, [&] { OpenLog(failed); });
  EXPECT_TRUE(failed);
  EXPECT_EQ(Listing(), "");
}

// The file may grow by 20 bytes only: the line (37 bytes) fails part-way.
TEST_F(NumberLog, PartLineIsTakenBack) {
  Put("LIST.TXT", Header + CtrlZ);
  bool written = true;
  WithFileLimit(Header.size() + 20,
                [&] { written = AppendLogLine("313-555-1234", true, true, "DETROIT", "Motor City"); });
  EXPECT_FALSE(written);
  EXPECT_EQ(SimKitRefusalTones(), 1);
  EXPECT_EQ(Get("LIST.TXT"), Header + CtrlZ);  // the end mark too
}

// A log that is there but may not be written would lose every line: it
// counts as a failure at once, and stays as it was.
TEST_F(NumberLog, ReadOnlyLogIsRefusedAndKept) {
  Put("LIST.TXT", "kept\r\n");
  std::filesystem::permissions(Path("LIST.TXT"), std::filesystem::perms::owner_read);
  bool failed = false;
  OpenLog(failed);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(AppendLogLine("313-555-1234", false, false, "", "x"));
  EXPECT_EQ(SimKitRefusalTones(), 1);
  EXPECT_EQ(Get("LIST.TXT"), "kept\r\n");
}

TEST_F(NumberLog, AppendFileStates) {
  const std::string line = "313-555-1234 ! DETRO* Motor City\r\n";
  const std::string filler(200, 'x');
  struct Case { const char* what; bool present; std::string before, after; } cases[] = {
      {"header then line", true, Header, Header + line},
      {"deleted log: line only, no header", false, "", line},
      {"Ctrl-Z at the end is cut", true, Header + CtrlZ, Header + line},
      {"cut at the first Ctrl-Z, what follows goes", true, "a\r\n" + CtrlZ + "b" + CtrlZ + "c", "a\r\n" + line},
      {"Ctrl-Z before the last 128 bytes stays", true, CtrlZ + filler, CtrlZ + filler + line},
      {"Ctrl-Z at byte 128 from the end is cut", true, filler + CtrlZ + std::string(127, 'y'), filler + line},
      {"no line end before is kept as it is", true, "abc", "abc" + line},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(Path("LIST.TXT"));
    if (c.present) Put("LIST.TXT", c.before);
    EXPECT_TRUE(AppendLogLine("313-555-1234", true, true, "DETROIT", "Motor City")) << c.what;
    EXPECT_EQ(Get("LIST.TXT"), c.after) << c.what;
  }
  EXPECT_EQ(SimKitRefusalTones(), 0);
}

TEST_F(NumberLog, LinesFollowOneAnother) {
  bool failed = true;
  OpenLog(failed);
  ASSERT_FALSE(failed);
  AppendLogLine("212-555-0143", false, true, "NYC", "Gotham Nights");
  AppendLogLine("907-555-0100", false, false, "", "");
  EXPECT_EQ(Get("LIST.TXT"), Header +
                                 "212-555-0143   NYC  Gotham Nights\r\n"
                                 "907-555-0100          \r\n");  // empty description ends in the blank
}

// Each line is flushed to the disk before the file is closed: the flush
// sees the whole line in the file.
TEST_F(NumberLog, EveryLineIsFlushedBeforeTheClose) {
  const std::string line = "313-555-1234 ! DETRO* Motor City\r\n";
  Put("LIST.TXT", Header);
  std::string seen;
  FsHooks.beforeFdatasync = [&](int) { seen = Get("LIST.TXT"); };
  EXPECT_TRUE(AppendLogLine("313-555-1234", true, true, "DETROIT", "Motor City"));
  EXPECT_EQ(FsHooks.fdatasyncCalls, 1);
  EXPECT_EQ(seen, Header + line);
}

// A disk that reports an error on the flush has not got the line: it is taken
// back and the refusal tone sounds.
TEST_F(NumberLog, FailedFlushIsALostLine) {
  struct Case { const char* what; bool present; std::string before, after; } cases[] = {
      {"header only", true, Header, Header},
      {"earlier lines", true, Header + "212-555-0143   NYC  x\r\n", Header + "212-555-0143   NYC  x\r\n"},
      {"end mark kept", true, Header + CtrlZ + "junk", Header + CtrlZ + "junk"},
      {"deleted log: made again, empty", false, "", ""},
  };
  int tones = 0;
  for (const auto& c : cases) {
    std::filesystem::remove(Path("LIST.TXT"));
    if (c.present) Put("LIST.TXT", c.before);
    FsHooks.fdatasyncError = EIO;
    EXPECT_FALSE(AppendLogLine("313-555-1234", true, true, "DETROIT", "Motor City")) << c.what;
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
  EXPECT_EQ(Get("LIST.TXT"), "theirs\r\n907-555-0100          x\r\n");
  EXPECT_EQ(Listing(), "LIST.TXT ");
}

TEST_F(NumberLog, LostLineSoundsTheRefusalTone) {
  struct Case { const char* what; std::string name; } cases[] = {
      {"device full", "/DEV/FULL"},
      {"folder gone", "GONE\\LIST.TXT"},
      {"a folder of that name", "DIR"},
  };
  std::filesystem::create_directory(Path("DIR"));
  int tones = 0;
  for (const auto& c : cases) {
    OutputFileName = c.name;
    EXPECT_FALSE(AppendLogLine("313-555-1234", false, false, "", "x")) << c.what;
    EXPECT_EQ(SimKitRefusalTones(), ++tones) << c.what;
  }
  EXPECT_EQ(Listing(), "DIR ");
}

}  // namespace
