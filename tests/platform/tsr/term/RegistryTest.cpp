#include "platform/tsr/term/Registry.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/tsr/term/TermIo.h"

using namespace termhost;

namespace {

class Registry : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/numtrap-registry-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    unsetenv(SocketEnvVar);
  }
  void TearDown() override {
    std::system(("rm -rf " + dir).c_str());
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv(SocketEnvVar);
  }
};

const char kId[8] = {'N', 'U', 'M', 'T', 'R', 'A', 'P', ' '};

}  // namespace

TEST_F(Registry, DirectoryOnlyTheUserCanEnter) {
  std::string reg = RegistryDir();
  ASSERT_EQ(reg, dir + "/numtrap");
  chmod(reg.c_str(), 0777);
  ASSERT_EQ(RegistryDir(), reg);
  struct stat st;
  ASSERT_EQ(stat(reg.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // a symbolic link in its place is refused
  std::system(("rm -rf " + reg + " && ln -s /tmp " + reg).c_str());
  EXPECT_EQ(RegistryDir(), "");
}

TEST_F(Registry, CopiesGetTheLowestFreeNumberAndStaleSocketsAreReused) {
  Listener a, b, c;
  ASSERT_TRUE(OpenListener(a));
  ASSERT_TRUE(OpenListener(b));
  EXPECT_EQ(a.copyNumber, 1);
  EXPECT_EQ(b.copyNumber, 2);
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
    server.join();
  }
  CloseListener(l);
  std::uint16_t copy = 0;
  EXPECT_FALSE(AskResident(kId, copy)) << "a removed socket means no copy";
}

TEST(Terminfo, ColoursFromTheCompiledEntry) {
  int xterm = TerminfoColours("xterm-256color");
  if (xterm < 0) GTEST_SKIP() << "no terminfo entries here";
  EXPECT_EQ(xterm, 256);
  EXPECT_EQ(TerminfoColours("dumb"), 0);
  EXPECT_EQ(TerminfoColours("../../etc/passwd"), -1);
  EXPECT_EQ(TerminfoColours("no-such-terminal"), -1);
}
