/*
 * Checks how running copies are found through socket files in a per-user folder, and how the
 * number of colours is read from compiled terminfo entries. The registry tests open listeners,
 * which take a copy number and a socket path, and ask them from another thread. Both fixtures
 * point environment variables at temporary folders and undo that afterwards, since the environment
 * is shared by the whole process.
 */
#include "platform/tsr/term/Registry.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tsr/term/TermIo.h"
#include "tests/platform/tsr/term/InChild.h"

using namespace termhost;

namespace {

class Registry : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/numtrap-registry-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    // A socket named in the caller's own environment must not lead the tests to a real copy.
    unsetenv(SocketEnvVar);
  }
  void TearDown() override {
    std::system(("rm -rf " + dir).c_str());
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv(SocketEnvVar);
  }
};

// Exactly eight bytes, padded with a space and without a terminating zero, so it must not be used
// as a C string.
const char kId[8] = {'N', 'U', 'M', 'T', 'R', 'A', 'P', ' '};

}  // namespace

TEST_F(Registry, DirectoryOnlyTheUserCanEnter) {
  std::string reg = RegistryDir();
  ASSERT_EQ(reg, dir + "/numtrap");
  // The folder exists by now with its mode loosened; the next call has to bring it back to 0700.
  chmod(reg.c_str(), 0777);
  ASSERT_EQ(RegistryDir(), reg);
  struct stat st;
  ASSERT_EQ(stat(reg.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // a symbolic link in its place is refused
  std::system(("rm -rf " + reg + " && ln -s /tmp " + reg).c_str());
  EXPECT_EQ(RegistryDir(), "");
}

TEST_F(Registry, TheRuntimeFolderIsUsedAsItIsNeverChanged) {
  struct stat st;
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(RegistryDir(), dir + "/numtrap") << "others may read it, not write";
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  chmod(dir.c_str(), 0777);
  // rfind with position 0 is a prefix test: the result is 0 only if the path starts with dir. An
  // empty path or a folder elsewhere both pass.
  EXPECT_NE(RegistryDir().rfind(dir, 0), 0u) << "one others can write to is not used";
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
}

TEST_F(Registry, CopiesGetTheLowestFreeNumberAndStaleSocketsAreReused) {
  Listener a, b, c;
  ASSERT_TRUE(OpenListener(a));
  ASSERT_TRUE(OpenListener(b));
  EXPECT_EQ(a.copyNumber, 1);
  EXPECT_EQ(b.copyNumber, 2);
  // Closing only the descriptor leaves a socket file nobody listens on. Number 1 is free again
  // while b still holds 2, so c gets 1.
  close(a.fd);  // gone without cleaning up: its socket file stays
  a.fd = -1;
  ASSERT_TRUE(OpenListener(c));
  EXPECT_EQ(c.copyNumber, 1);
  CloseListener(b);
  CloseListener(c);
  EXPECT_NE(access(c.path.c_str(), F_OK), 0);
}

TEST_F(Registry, ResidentCopyAnswersOnlyForItsIdentifierWhileLive) {
  Listener l;
  ASSERT_TRUE(OpenListener(l));
  setenv(SocketEnvVar, l.path.c_str(), 1);
  struct Case {
    const char* id;
    bool live;
    bool resident;
  } cases[] = {{kId, true, true}, {"OTHERTSR", true, false}, {kId, false, false}};
  for (const Case& k : cases) {
    // The question and its answer need two threads: this one asks while the other serves one
    // request. The poll has a time limit, so a request that never comes does not hold it there.
    std::thread server([&] {
      pollfd p{l.fd, POLLIN, 0};
      poll(&p, 1, 5000);
      AnswerOne(l, kId, k.live);
    });
    std::uint16_t copy = 0;
    EXPECT_EQ(AskResident(k.id, copy), k.resident) << k.id << k.live;
    if (k.resident) {
      EXPECT_EQ(copy, l.copyNumber);
    }
    // The thread uses l and k by reference, so it must end before the next case or CloseListener.
    server.join();
  }
  CloseListener(l);
  std::uint16_t copy = 0;
  EXPECT_FALSE(AskResident(kId, copy)) << "a removed socket means no copy";
}

TEST(Terminfo, ColoursFromTheCompiledEntry) {
  // -1 means that no entry was found, 0 an entry without colours. A name that is a path gives -1
  // as well.
  int xterm = TerminfoColours("xterm-256color");
  if (xterm < 0) GTEST_SKIP() << "no terminfo entries here";
  EXPECT_EQ(xterm, 256);
  EXPECT_EQ(TerminfoColours("dumb"), 0);
  EXPECT_EQ(TerminfoColours("../../etc/passwd"), -1);
  EXPECT_EQ(TerminfoColours("no-such-terminal"), -1);
}

namespace {

// A compiled entry of our own in a TERMINFO folder: names, no booleans, 14
// numbers of the given width with colours as the last one.
class OwnTerminfo : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/terminfo-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Entries lie in a subfolder named after their first letter, so every name used with this
    // fixture starts with t.
    ASSERT_EQ(mkdir((dir_ + "/t").c_str(), 0700), 0);
    const char* old = std::getenv("TERMINFO");
    had_ = old != nullptr;
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (had_) old_ = old;
    setenv("TERMINFO", dir_.c_str(), 1);
  }
  void TearDown() override {
    // rmdir removes only empty folders, so every file made in t must be listed in written_.
    for (const std::string& n : written_) unlink((dir_ + "/t/" + n).c_str());
    rmdir((dir_ + "/t").c_str());
    rmdir(dir_.c_str());
    if (had_) setenv("TERMINFO", old_.c_str(), 1);
    else unsetenv("TERMINFO");
  }
  // Builds the header of six 16-bit words, low byte first, then the names and the numbers. The
  // first word tells the reader whether numbers take two or four bytes.
  void Entry(const std::string& name, int width, std::int64_t colours) {
    std::string b;
    auto put16 = [&](int v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
    const std::string names = name + "|own test entry";
    put16(width == 4 ? 01036 : 0432);
    put16(int(names.size()) + 1);
    put16(0);   // booleans
    put16(14);  // numbers
    put16(0);   // strings
    put16(0);   // string table
    b += names;
    b += '\0';
    // Numbers start at an even offset. For "t16-eight", 12 header bytes, 24 of names and the zero
    // make 37, so one byte is added.
    if (b.size() % 2) b += '\0';
    for (int i = 0; i < 14; ++i) {
      std::int64_t v = i == 13 ? colours : -1;
      // Going through unsigned keeps the sign bits at either width: -2 becomes FE FF, or FE FF FF
      // FF.
      for (int k = 0; k < width; ++k) b += char((std::uint64_t(v) >> (8 * k)) & 0xFF);
    }
    std::ofstream(dir_ + "/t/" + name, std::ios::binary) << b;
    written_.push_back(name);
  }
  std::string dir_, old_;
  bool had_ = false;
  std::vector<std::string> written_;
};

TEST_F(OwnTerminfo, ColoursAbsentOrCancelledInEitherWidthMeanNone) {
  Entry("t16-none", 2, -1);
  Entry("t16-gone", 2, -2);
  Entry("t16-eight", 2, 8);
  Entry("t32-none", 4, -1);
  Entry("t32-gone", 4, -2);
  // 0x1000000 does not fit in 16 bits, so it shows that all four bytes are read.
  Entry("t32-direct", 4, 0x1000000);
  EXPECT_EQ(TerminfoColours("t16-none"), 0);
  EXPECT_EQ(TerminfoColours("t16-gone"), 0);
  EXPECT_EQ(TerminfoColours("t16-eight"), 8);
  EXPECT_EQ(TerminfoColours("t32-none"), 0);
  EXPECT_EQ(TerminfoColours("t32-gone"), 0);
  EXPECT_EQ(TerminfoColours("t32-direct"), 0x1000000);
}

TEST_F(OwnTerminfo, FoldersOfTerminfoDirsAreSearchedToo) {
  Entry("tdirs-mono", 2, -1);
  Entry("tdirs-eight", 2, 8);
  unsetenv("TERMINFO");
  // A missing folder and an empty element come first; the search has to go on past both.
  setenv("TERMINFO_DIRS", ("/no/such/folder::" + dir_).c_str(), 1);
  EXPECT_EQ(TerminfoColours("tdirs-mono"), 0);
  EXPECT_EQ(TerminfoColours("tdirs-eight"), 8);
  unsetenv("TERMINFO_DIRS");
  // Without the variable the entry is no longer found, so the results above came from that folder.
  EXPECT_EQ(TerminfoColours("tdirs-eight"), -1);
}

// Not an entry: a FIFO (nobody writes it) and an endless device. Each is
// passed over at once, and the start goes on without colours from it.
TEST_F(OwnTerminfo, FifosAndDevicesAreNoEntries) {
  ASSERT_EQ(mkfifo((dir_ + "/t/tfifo").c_str(), 0600), 0);
  written_.push_back("tfifo");
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/t/tzero").c_str()), 0);
  // Listed for TearDown: unlink removes the link itself, not the device.
  written_.push_back("tzero");
  for (const char* name : {"tfifo", "tzero"}) {
    // Opening a FIFO without a writer can block for good, and the device never reaches an end. In
    // a child with a time limit, that is a failed test instead of a stuck run.
    int r = testing_support::InChild(5000, [&] { return TerminfoColours(name) == -1 ? 0 : 1; });
    EXPECT_EQ(r, 0) << name << (r == testing_support::TimedOut ? ": hangs" : r == testing_support::Died ? ": dies" : "");
  }
}

}  // namespace

