#include "platform/dos/DosFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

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
