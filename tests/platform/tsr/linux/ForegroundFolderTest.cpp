// Relative names at F5 follow the folder of the program in the foreground of
// the pseudo-terminal.
#include "platform/tsr/linux/ForegroundFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos/DosNames.h"

namespace termhost {
namespace {

// A session of its own on a new pseudo-terminal, its leader waiting in dir.
struct Session {
  int master = -1;
  pid_t leader = -1;
  int hold[2] = {-1, -1};

  explicit Session(const std::string& dir) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || pipe(hold) != 0) return;
    const std::string slave = ptsname(master);
    leader = fork();
    if (leader == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);  // our controlling terminal, we in front
      if (fd < 0 || chdir(dir.c_str()) != 0) _exit(1);
      close(hold[1]);
      char c;
      while (read(hold[0], &c, 1) < 0) {
      }
      _exit(0);
    }
    close(hold[0]);
  }
  ~Session() {
    if (hold[1] >= 0) close(hold[1]);
    if (leader > 0) waitpid(leader, nullptr, 0);
    if (master >= 0) close(master);
  }
  void End() {
    close(hold[1]);
    hold[1] = -1;
    waitpid(leader, nullptr, 0);
    leader = -1;
  }
};

std::string Cwd(pid_t pid) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec).string();
}

TEST(ForegroundFolder, OfTheProgramInFront) {
  char tmpl[] = "/tmp/numtrap-fg-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  Session s(dir);
  ASSERT_GT(s.leader, 0);
  for (int i = 0; i < 500 && (Cwd(s.leader) != dir || tcgetpgrp(s.master) != s.leader); ++i) usleep(2000);
  ASSERT_EQ(tcgetpgrp(s.master), s.leader);
  const std::string folder = ForegroundFolder(s.master);
  EXPECT_EQ(folder, "/proc/" + std::to_string(s.leader) + "/cwd");

  FollowForegroundFolder(s.master);
  char full[4096];
  std::size_t len = 0;
  ASSERT_TRUE(DosFullName("new.txt", full, sizeof full, len));
  EXPECT_EQ(std::string(full, len), dir + "/new.txt");
  ForgetForegroundFolder();
  ASSERT_TRUE(DosFullName("new.txt", full, sizeof full, len));
  EXPECT_EQ(std::string(full, len), std::filesystem::current_path().string() + "/new.txt");

  // no program in front any more: our own folder
  s.End();
  EXPECT_EQ(ForegroundFolder(s.master), "");
  EXPECT_EQ(ForegroundFolder(-1), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace termhost
