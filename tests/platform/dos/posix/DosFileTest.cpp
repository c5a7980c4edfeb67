#include "platform/dos/DosFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/FsHooks.h"
#include "tests/support/TempDir.h"

namespace {

using DosFiles = TempDirTest;

std::vector<std::string> Lines(DosFile& f) {
  std::vector<std::string> out;
  char buf[8];
  std::size_t len;
  while (DosReadLine(f, buf, sizeof buf, len)) out.emplace_back(buf, len);
  return out;
}

TEST_F(DosFiles, TextLinesIn) {
  struct Case { std::string bytes; std::vector<std::string> lines; } cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},                  // bare LF, no final line end
      {"a\rb\r\r\nc", {"a", "b", "", "c"}},          // CR alone ends a line
      {"a\n\rb", {"a", "", "b"}},                    // LF CR is two line ends
      {"\r\n", {""}},
      {"text\x1a" "after\r\n", {"text"}},            // Ctrl-Z ends the text
      {"\x1a", {}},
      {"toolongline!\r\nok", {"toolongl", "ok"}},    // cut to the buffer, rest skipped
      {std::string(1500, 'x') + "\r\nend", {"xxxxxxxx", "end"}},  // beyond the read-ahead
  };
  for (const auto& c : cases) {
    Put("T.TXT", c.bytes);
    DosFile f;
    ASSERT_TRUE(DosOpenRead(f, "t.txt"));
    EXPECT_EQ(Lines(f), c.lines) << c.bytes;
    EXPECT_TRUE(DosTextAtEnd(f));
    EXPECT_FALSE(f.failed);
    EXPECT_TRUE(DosClose(f));
  }
}

TEST_F(DosFiles, TextOutEndsLinesWithCrLf) {
  DosFile f;
  ASSERT_TRUE(DosCreate(f, "out.txt"));
  EXPECT_TRUE(DosWriteLine(f, "313 DETROIT"));
  EXPECT_TRUE(DosWriteText(f, "32"));
  EXPECT_TRUE(DosWriteLine(f, "5"));
  EXPECT_TRUE(DosWriteLine(f, ""));
  EXPECT_TRUE(DosClose(f));
  EXPECT_EQ(Get("out.txt"), "313 DETROIT\r\n325\r\n\r\n");
}

TEST_F(DosFiles, OpenExistingNeedsReadAndWrite) {
  DosFile f;
  EXPECT_FALSE(DosOpenExisting(f, "MISSING.DAT"));
  EXPECT_FALSE(Has("MISSING.DAT"));
  std::filesystem::create_directory(Path("DIR.DAT"));
  EXPECT_FALSE(DosOpenExisting(f, "DIR.DAT"));
  EXPECT_FALSE(DosOpenRead(f, "DIR.DAT"));
  Put("RO.DAT", "x");
  chmod(Path("RO.DAT").c_str(), 0444);
  EXPECT_FALSE(DosOpenExisting(f, "ro.dat"));
  EXPECT_FALSE(DosOpenAppend(f, "ro.dat"));
  EXPECT_FALSE(DosCreate(f, "ro.dat"));
  EXPECT_EQ(Get("RO.DAT"), "x");
  EXPECT_TRUE(DosOpenRead(f, "ro.dat"));
  DosClose(f);
  EXPECT_FALSE(DosClose(f));  // not open
}

TEST_F(DosFiles, RecordReadsAndPositions) {
  Put("R.DAT", "0123456789");
  DosFile f;
  ASSERT_TRUE(DosOpenExisting(f, "R.DAT"));
  EXPECT_EQ(DosFileSize(f), 10);
  char buf[4];
  EXPECT_EQ(DosRead(f, buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(DosTextGet(f), '4');          // text reads fetch ahead...
  EXPECT_EQ(DosRead(f, buf, 4), 4u);      // ...and record reads take that first
  EXPECT_EQ(std::string(buf, 4), "5678");
  EXPECT_TRUE(DosWrite(f, "X", 1));       // written at the logical position
  EXPECT_EQ(DosRead(f, buf, 4), 0u);
  EXPECT_TRUE(DosSeek(f, 2));
  EXPECT_EQ(DosRead(f, buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "2345");
  EXPECT_TRUE(DosTruncate(f, 3));
  EXPECT_TRUE(DosClose(f));
  EXPECT_EQ(Get("R.DAT"), "012");
}

// The byte is looked for in the first limit bytes only, also behind what a
// text read fetched ahead; the search stops where the file ends.
TEST_F(DosFiles, ReadHoldsByteLooksInTheFirstBytesOnly) {
  const long limit = 1500;
  struct Case { long at; bool found; } cases[] = {{0, true}, {511, true}, {512, true}, {limit - 1, true},
                                                  {limit, false}, {-1, false}};
  for (const Case& c : cases) {
    std::string bytes(2 * limit, 'x');
    if (c.at >= 0) bytes[std::size_t(c.at)] = '\0';
    Put("B.DAT", c.at < 0 ? bytes.substr(0, 700) : bytes);
    DosFile f;
    ASSERT_TRUE(DosOpenFileRead(f, "B.DAT"));
    EXPECT_EQ(DosReadHoldsByte(f, 0, limit), c.found) << c.at;
    EXPECT_FALSE(f.failed);
    DosClose(f);
  }
  Put("T.DAT", std::string("a\0", 2));
  DosFile f;
  ASSERT_TRUE(DosOpenFileRead(f, "T.DAT"));
  EXPECT_EQ(DosTextGet(f), 'a');  // the rest was fetched ahead
  EXPECT_TRUE(DosReadHoldsByte(f, 0, limit));
  DosClose(f);
}

TEST_F(DosFiles, AppendCutsAtTheEndMarkOfTheLastBlock) {
  struct Case { std::string before, after; } cases[] = {
      {"line\r\n", "line\r\nnew\r\n"},
      {"line\r\n\x1a", "line\r\nnew\r\n"},
      {"line\r\n\x1a\x1a junk", "line\r\nnew\r\n"},
      {"", "new\r\n"},
      // a mark before the last 128 bytes stays
      {"a\x1a" + std::string(128, 'b'), "a\x1a" + std::string(128, 'b') + "new\r\n"},
      {"a\x1a" + std::string(127, 'b'), "anew\r\n"},
  };
  for (const auto& c : cases) {
    Put("LOG.TXT", c.before);
    DosFile f;
    ASSERT_TRUE(DosOpenAppend(f, "log.txt"));
    EXPECT_TRUE(DosWriteLine(f, "new"));
    EXPECT_TRUE(DosClose(f));
    EXPECT_EQ(Get("LOG.TXT"), c.after);
    // taken back, the file is as the open found it, end mark and all
    Put("LOG.TXT", c.before);
    ASSERT_TRUE(DosOpenAppend(f, "log.txt"));
    EXPECT_TRUE(DosWriteLine(f, "new"));
    EXPECT_TRUE(DosUndoAppend(f));
    EXPECT_TRUE(DosClose(f));
    EXPECT_EQ(Get("LOG.TXT"), c.before);
  }
  DosFile f;
  EXPECT_FALSE(DosOpenAppend(f, "NEW.TXT"));
  EXPECT_FALSE(Has("NEW.TXT"));
}

TEST_F(DosFiles, Exists) {
  Put("Here.Txt", "");
  std::filesystem::create_directory(Path("SUB"));
  EXPECT_TRUE(DosFileExists("HERE.TXT"));
  EXPECT_FALSE(DosFileExists("THERE.TXT"));
  EXPECT_FALSE(DosFileExists("SUB"));
}

TEST_F(DosFiles, CreateReplacesAndKeepsAnExistingSpelling) {
  Put("old.txt", "old contents");
  DosFile f;
  ASSERT_TRUE(DosCreate(f, "OLD.TXT"));
  EXPECT_TRUE(DosWriteText(f, "new"));
  EXPECT_TRUE(DosClose(f));
  EXPECT_EQ(Get("old.txt"), "new");
  EXPECT_EQ(Listing(), "old.txt ");
}

TEST_F(DosFiles, StoreIsAtomicAndLeavesNothingBehind) {
  EXPECT_TRUE(DosStoreFile("new.dat", "abc", 3));
  EXPECT_EQ(Get("new.dat"), "abc");
  Put("keep.dat", "old");
  chmod(Path("keep.dat").c_str(), 0640);
  EXPECT_TRUE(DosStoreFile("KEEP.DAT", "fresh", 5));
  EXPECT_EQ(Get("keep.dat"), "fresh");
  struct stat st;
  ASSERT_EQ(stat(Path("keep.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), "keep.dat new.dat ");
  if (geteuid() == 0) {  // root storing a user's file leaves it the user's
    ASSERT_EQ(chown(Path("keep.dat").c_str(), 1234, 5678), 0);
    EXPECT_TRUE(DosStoreFile("KEEP.DAT", "again", 5));
    ASSERT_EQ(stat(Path("keep.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
}

TEST_F(DosFiles, FailedStoreLeavesTheOldFile) {
  Put("D/KEEP.DAT", "old");
  {
    // a write that hits the file size limit
    struct rlimit old, none = {0, 0};
    getrlimit(RLIMIT_FSIZE, &old);
    none.rlim_max = old.rlim_max;
    setrlimit(RLIMIT_FSIZE, &none);
    const bool stored = DosStoreFile("D\\KEEP.DAT", "new", 3);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(stored);
  }
  EXPECT_EQ(Get("D/KEEP.DAT"), "old");
  EXPECT_EQ(Listing("D"), "KEEP.DAT ");
  chmod(Path("D/KEEP.DAT").c_str(), 0444);  // a read-only file is not replaced
  EXPECT_FALSE(DosStoreFile("D\\KEEP.DAT", "new", 3));
  EXPECT_EQ(Get("D/KEEP.DAT"), "old");
  EXPECT_EQ(Listing("D"), "KEEP.DAT ");
  std::filesystem::create_directory(Path("ADIR"));
  EXPECT_FALSE(DosStoreFile("ADIR", "new", 3));
  EXPECT_FALSE(DosStoreFile("NOSUCH\\X.DAT", "new", 3));
}

TEST_F(DosFiles, StoreWritesToADeviceOrAPipe) {
  EXPECT_TRUE(DosStoreFile("/dev/null", "abc", 3));
  EXPECT_FALSE(DosStoreFile("/dev/full", "abc", 3));
  ASSERT_EQ(mkfifo(Path("PIPE").c_str(), 0666), 0);
  EXPECT_FALSE(DosStoreFile("pipe", "abc", 3));  // no reader: fails at once
  const int reader = open(Path("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(DosStoreFile("pipe", "abc", 3));
  char got[4] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 3);
  EXPECT_STREQ(got, "abc");
  close(reader);
  EXPECT_EQ(Listing(), "PIPE ");  // nothing replaced, nothing left behind
}

// An entry that is there when the new file is to get its name, however it
// came, is never replaced or touched.
TEST_F(DosFiles, StoreNewFileNeverReplaces) {
  EXPECT_EQ(DosStoreNewFile("new.txt", "abc", 3), DosNewFile::Created);
  EXPECT_EQ(Get("new.txt"), "abc");
  EXPECT_EQ(DosStoreNewFile("NEW.TXT", "xyz", 3), DosNewFile::Exists);
  EXPECT_EQ(Get("new.txt"), "abc");
  EXPECT_EQ(DosStoreNewFile("EMPTY.TXT", nullptr, 0), DosNewFile::Created);
  EXPECT_EQ(Get("EMPTY.TXT"), "");
  Put("old.txt", "kept");
  chmod(Path("old.txt").c_str(), 0444);
  EXPECT_EQ(DosStoreNewFile("OLD.TXT", "xyz", 3), DosNewFile::Exists);
  EXPECT_EQ(Get("old.txt"), "kept");
  std::filesystem::create_directory(Path("ADIR"));
  EXPECT_EQ(DosStoreNewFile("adir", "xyz", 3), DosNewFile::Exists);
  ASSERT_EQ(symlink("nowhere/x", Path("LINK.TXT").c_str()), 0);
  EXPECT_EQ(DosStoreNewFile("link.txt", "xyz", 3), DosNewFile::Exists);
  EXPECT_EQ(DosStoreNewFile("NOSUCH\\X.TXT", "xyz", 3), DosNewFile::Failed);
  EXPECT_EQ(DosStoreNewFile("", "xyz", 3), DosNewFile::Failed);
  EXPECT_EQ(Listing(), "ADIR EMPTY.TXT LINK.TXT new.txt old.txt ");
}

// A file that another program makes after the name was looked up, while the
// new one is being written and flushed, is kept as it is.
// Also where the rename cannot refuse to replace (NFS) and a link does it.
TEST_F(DosFiles, StoreNewFileLosesTheRaceCleanly) {
  for (int renameError : {0, EINVAL}) {
    std::filesystem::remove(Path("RIVAL.TXT"));
    std::filesystem::remove(Path("OWN.TXT"));
    FsHooksReset();
    FsHooks.renameFlagsError = renameError;
    EXPECT_EQ(DosStoreNewFile("OWN.TXT", "mine", 4), DosNewFile::Created) << renameError;
    FsHooks.beforeFsync = [this](int) {
      if (!Has("RIVAL.TXT")) Put("RIVAL.TXT", "theirs");
    };
    EXPECT_EQ(DosStoreNewFile("RIVAL.TXT", "mine", 4), DosNewFile::Exists) << renameError;
    FsHooksReset();
    EXPECT_EQ(Get("RIVAL.TXT"), "theirs") << renameError;
    EXPECT_EQ(Get("OWN.TXT"), "mine") << renameError;
    EXPECT_EQ(Listing(), "OWN.TXT RIVAL.TXT ") << renameError;  // no temporary file left
  }
}

// The disk's answer to a flush is the answer of DosSync.
TEST_F(DosFiles, SyncReportsTheDisk) {
  DosFile f;
  ASSERT_TRUE(DosCreate(f, "S.TXT"));
  EXPECT_TRUE(DosWriteLine(f, "x"));
  FsHooksReset();
  EXPECT_TRUE(DosSync(f));
  EXPECT_EQ(FsHooks.fdatasyncCalls, 1);
  FsHooks.fdatasyncError = EIO;
  EXPECT_FALSE(DosSync(f));
  EXPECT_TRUE(f.failed);
  FsHooksReset();
  EXPECT_FALSE(DosClose(f));  // the failure stays with the file
  EXPECT_FALSE(DosSync(f));   // not open
  ASSERT_TRUE(DosOpenExisting(f, "/dev/null"));  // nothing to flush is no fault
  EXPECT_TRUE(DosSync(f));
  EXPECT_TRUE(DosClose(f));
}

TEST_F(DosFiles, FullDiskIsReported) {
  // /dev/full takes no data: the write fails and must be reported
  DosFile f;
  ASSERT_TRUE(DosOpenExisting(f, "/dev/full"));
  EXPECT_FALSE(DosWriteLine(f, "x"));
  EXPECT_TRUE(f.failed);
  EXPECT_FALSE(DosClose(f));
}

}  // namespace

namespace {

TEST_F(DosFiles, StorePassesTemporaryNamesLeftBehind) {
  std::string stale;
  for (int i = 0; i < 5; ++i) {
    const std::string name = ".store-" + std::to_string(getpid()) + "-" + std::to_string(i) + ".tmp";
    Put(name, "stale");
    stale += name + " ";
  }
  EXPECT_TRUE(DosStoreFile("X.DAT", "new", 3));
  EXPECT_EQ(Get("X.DAT"), "new");
  EXPECT_EQ(Listing(), stale + "X.DAT ");
}

}  // namespace

#include <signal.h>
#include <sys/wait.h>

#include "platform/dos/DosNames.h"
#include "platform/dos/posix/DosTestSwitches.h"

namespace {

// A store killed while its temporary file exists: the old file stays, and
// no file of the store is left under a name, or the next store removes it.
TEST_F(DosFiles, StoreKilledMidwayLeavesNoTemporary) {
  for (bool nameless : {true, false}) {
    Put("X.DAT", "old");
    const pid_t pid = fork();
    if (pid == 0) {
      DosUseNamelessTemporaries(nameless);
      FsHooks.beforeFsync = [](int) { raise(SIGKILL); };  // the data is written, not yet in place
      DosStoreFile("x.dat", "new", 3);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << nameless;
    EXPECT_EQ(Get("X.DAT"), "old") << nameless;
    if (nameless) EXPECT_EQ(Listing(), "X.DAT ");      // nothing ever had a name
    else EXPECT_NE(Listing(), "X.DAT ");               // the named way left one...
    Put("OTHER.DAT", "");
    EXPECT_TRUE(DosStoreFile("OTHER.DAT", "x", 1));    // ...which the next store removes
    EXPECT_EQ(Listing(), "OTHER.DAT X.DAT ") << nameless;
    std::filesystem::remove(Path("OTHER.DAT"));
  }
  DosUseNamelessTemporaries(true);
}

// Both ways of making the temporary give the same file.
TEST_F(DosFiles, NamedTemporariesWhereNoNamelessOnes) {
  DosUseNamelessTemporaries(false);
  EXPECT_TRUE(DosStoreFile("N.DAT", "abc", 3));
  EXPECT_EQ(DosStoreNewFile("M.DAT", "xyz", 3), DosNewFile::Created);
  EXPECT_EQ(DosStoreNewFile("M.DAT", "xyz", 3), DosNewFile::Exists);
  DosUseNamelessTemporaries(true);
  EXPECT_EQ(Get("N.DAT"), "abc");
  EXPECT_EQ(Get("M.DAT"), "xyz");
  EXPECT_EQ(Listing(), "M.DAT N.DAT ");
}

TEST_F(DosFiles, StoreRulesKeepWhatIsNoSuchFile) {
  Put("BIG.DAT", std::string(147, 'b'));
  Put("ONE.DAT", std::string(146, 'o'));
  ASSERT_EQ(mkfifo(Path("PIPE").c_str(), 0666), 0);
  DosStoreRules rules;
  rules.regularOnly = true;
  rules.oldSizeMax = 146;
  EXPECT_FALSE(DosStoreFile("big.dat", "x", 1, rules));
  EXPECT_TRUE(DosStoreFile("one.dat", "x", 1, rules));
  EXPECT_FALSE(DosStoreFile("pipe", "x", 1, rules));
  EXPECT_FALSE(DosStoreFile("/dev/null", "x", 1, rules));
  EXPECT_EQ(Get("BIG.DAT"), std::string(147, 'b'));
  EXPECT_EQ(Get("ONE.DAT"), "x");
  EXPECT_EQ(Listing(), "BIG.DAT ONE.DAT PIPE ");
}

// Opens never wait for a pipe's other end; the kinds each open takes.
TEST_F(DosFiles, OpensOfPipesAndDevicesNeverWait) {
  ASSERT_EQ(mkfifo(Path("PIPE").c_str(), 0666), 0);
  DosFile f;
  bool busy = false;
  EXPECT_FALSE(DosOpenFileRead(f, "pipe"));
  EXPECT_FALSE(DosOpenFileRead(f, "/dev/zero"));
  EXPECT_FALSE(DosOpenLocked(f, "pipe", busy));
  EXPECT_FALSE(DosOpenLocked(f, "/dev/null", busy));
  EXPECT_FALSE(busy);
  ASSERT_TRUE(DosOpenRead(f, "pipe"));  // no writer: an empty text
  EXPECT_TRUE(DosTextAtEnd(f));
  DosClose(f);
  ASSERT_TRUE(DosOpenExisting(f, "pipe"));
  DosClose(f);
  Put("R.DAT", "r");
  chmod(Path("R.DAT").c_str(), 0444);
  EXPECT_TRUE(DosOpenFileRead(f, "r.dat"));
  DosClose(f);
  EXPECT_FALSE(DosOpenLocked(f, "r.dat", busy));
}

// One holder at a time, across programs; a store that replaced the file
// while a second one waited is seen by it.
TEST_F(DosFiles, LockedOpenWaitsForTheHolder) {
  Put("L.DAT", "1");
  DosFile f;
  bool busy = false;
  ASSERT_TRUE(DosOpenLocked(f, "l.dat", busy));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(f.handle);  // a lock is the open file's: the copy of it must go
    DosFile g;
    bool b = false;
    (void)!write(ready[1], "x", 1);
    if (!DosOpenLocked(g, "l.dat", b)) _exit(1);
    char c = 0;
    DosRead(g, &c, 1);
    _exit(c == '2' ? 0 : 2);  // it sees what the holder stored
  }
  char x;
  ASSERT_EQ(read(ready[0], &x, 1), 1);
  usleep(50000);  // most likely the child waits now; either way it must read "2"
  ASSERT_TRUE(DosStoreFile("l.dat", "2", 1));
  DosClose(f);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(ready[0]);
  close(ready[1]);
}

// The log append: one line in the text form, Ctrl-Z rule, all or nothing.
TEST_F(DosFiles, AppendTextLineIsOneWholeLine) {
  Put("LOG.TXT", "head\r\n\x1a junk");
  EXPECT_TRUE(DosAppendTextLine("log.txt", "313-555-1234 ! DETRO* Montr\x82" "al \x1b[2J\r\n"));
  EXPECT_EQ(Get("LOG.TXT"), "head\r\n313-555-1234 ! DETRO* Montr\u00e9al \u2190[2J\u266a\u25d9\n");
  EXPECT_TRUE(DosAppendTextLine("LOG.TXT", ""));
  EXPECT_EQ(Get("LOG.TXT").back(), '\n');
  EXPECT_FALSE(DosAppendTextLine("MISSING.TXT", "x"));
  EXPECT_FALSE(Has("MISSING.TXT"));
  ASSERT_EQ(mkfifo(Path("PIPE").c_str(), 0666), 0);
  EXPECT_FALSE(DosAppendTextLine("pipe", "x"));      // no wait, no write
  EXPECT_FALSE(DosAppendTextLine("/dev/full", "x"));
  EXPECT_FALSE(DosAppendTextLine("LOG.TXT", std::string(1025, 'x')));

  // a file size limit that cuts the line: the log as it was, end mark and all
  Put("CUT.TXT", std::string(100, 'a') + "\x1a");
  struct rlimit old, lim;
  getrlimit(RLIMIT_FSIZE, &old);
  lim = old;
  lim.rlim_cur = 110;
  setrlimit(RLIMIT_FSIZE, &lim);
  const bool appended = DosAppendTextLine("CUT.TXT", std::string(20, 'n'));
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(appended);
  EXPECT_EQ(Get("CUT.TXT"), std::string(100, 'a') + "\x1a");

  // a log already at the limit, its end mark beyond it: kept as well
  for (const std::string& before : {std::string(100, 'a') + "\x1a", std::string(100, 'a') + "\x1a" "after"}) {
    Put("AT.TXT", before);
    lim.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &lim);
    const bool put = DosAppendTextLine("AT.TXT", "line");
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(put);
    EXPECT_EQ(Get("AT.TXT"), before);
  }
  // the line over the mark: shorter and longer than what followed it
  Put("M.TXT", "a\x1a" "0123456789");
  EXPECT_TRUE(DosAppendTextLine("m.txt", "xy"));
  EXPECT_EQ(Get("M.TXT"), "axy\n");
  EXPECT_TRUE(DosAppendTextLine("m.txt", "z"));
  EXPECT_EQ(Get("M.TXT"), "axy\nz\n");
  Put("M.TXT", "a\x1a");
  EXPECT_TRUE(DosAppendTextLine("m.txt", "longer"));
  EXPECT_EQ(Get("M.TXT"), "alonger\n");
}

// Lines from several programs at once never mix.
TEST_F(DosFiles, AppendsFromManyProgramsStayLines) {
  Put("LOG.TXT", "");
  constexpr int Programs = 8, Lines = 50;
  std::vector<pid_t> pids;
  for (int p = 0; p < Programs; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string line = std::string(60, static_cast<char>('a' + p));
      for (int i = 0; i < Lines; ++i)
        if (!DosAppendTextLine("LOG.TXT", line)) _exit(1);
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string log = Get("LOG.TXT");
  EXPECT_EQ(log.size(), static_cast<std::size_t>(Programs * Lines * 61));
  for (std::size_t at = 0; at + 61 <= log.size(); at += 61) {
    EXPECT_EQ(log.substr(at, 60), std::string(60, log[at])) << at;
    EXPECT_EQ(log[at + 60], '\n') << at;
  }
}

TEST_F(DosFiles, NewTextFileInTheTextForm) {
  const std::string_view lines[] = {"Number", "\xcd\xcd"};
  EXPECT_EQ(DosStoreNewText("h.txt", lines, 2), DosNewFile::Created);
  EXPECT_EQ(Get("h.txt"), "Number\n\u2550\u2550\n");
  EXPECT_EQ(DosStoreNewText("H.TXT", lines, 2), DosNewFile::Exists);
}

// Relative names start in the folder set; a full name keeps naming the file.
TEST_F(DosFiles, CurrentFolderAndFullNames) {
  Put("Sub/Log.Txt", "x");
  const std::string sub = Path("Sub").string();
  char full[4096];
  std::size_t len = 0;
  ASSERT_TRUE(DosFullName("sub/log.txt", full, sizeof full, len));
  EXPECT_EQ(std::string(full, len), sub + "/Log.Txt");
  ASSERT_TRUE(DosFullName("sub/new.txt", full, sizeof full, len));
  EXPECT_EQ(std::string(full, len), sub + "/new.txt");
  EXPECT_FALSE(DosFullName("nosuch/x.txt", full, sizeof full, len));
  EXPECT_FALSE(DosFullName("sub/log.txt", full, 5, len));

  ASSERT_TRUE(DosSetCurrentFolder("/proc/" + std::to_string(getpid()) + "/cwd/Sub"));
  EXPECT_TRUE(DosFileExists("LOG.TXT"));
  ASSERT_TRUE(DosSetCurrentFolder(sub));
  EXPECT_TRUE(DosFileExists("log.txt"));
  EXPECT_TRUE(DosFileExists(sub + "/log.txt"));  // absolute names as before
  ASSERT_TRUE(DosSetCurrentFolder(""));
  EXPECT_FALSE(DosFileExists("log.txt"));
  EXPECT_TRUE(DosFileExists("sub/log.txt"));
  EXPECT_FALSE(DosSetCurrentFolder(std::string(5000, 'x')));
}

// A folder held open and then removed: the text of its link names another
// folder made since under "... (deleted)", so no full name comes of it.
TEST_F(DosFiles, NoFullNameInARemovedFolder) {
  std::filesystem::create_directory(Path("Gone"));
  const int held = open(Path("Gone").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(rmdir(Path("Gone").c_str()), 0);
  std::filesystem::create_directory(Path("Gone (deleted)"));
  ASSERT_TRUE(DosSetCurrentFolder("/proc/self/fd/" + std::to_string(held)));
  char full[4096];
  std::size_t len = 0;
  EXPECT_FALSE(DosFullName("log.txt", full, sizeof full, len)) << std::string(full, len);
  ASSERT_TRUE(DosSetCurrentFolder(""));
  close(held);
  EXPECT_FALSE(Has("Gone (deleted)/log.txt"));
}

}  // namespace
