// Relative names at F5 follow the folder of the program in the foreground of
// the pseudo-terminal.
#include "platform/tsr/linux/ForegroundFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos/DosNames.h"

namespace termhost {
namespace {

// A session of its own on a new pseudo-terminal, its leader waiting in dir
// (as the user uid, when given).
struct Session {
  int master = -1;
  pid_t leader = -1;
  int hold[2] = {-1, -1};

  explicit Session(const std::string& dir, uid_t uid = 0) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || pipe(hold) != 0) return;
    const std::string slave = ptsname(master);
    leader = fork();
    if (leader == 0) {
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);  // our controlling terminal, we in front
      if (fd < 0 || (uid && (setgid(uid) != 0 || setuid(uid) != 0)) || chdir(dir.c_str()) != 0) _exit(1);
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

std::string NewFolder() {
  char tmpl[] = "/tmp/numtrap-fg-XXXXXX";
  if (!mkdtemp(tmpl)) return {};
  chmod(tmpl, 0755);  // another user's program may enter it
  return tmpl;
}

// The leader in front, in dir.
bool InFront(const Session& s, const std::string& dir) {
  for (int i = 0; i < 500 && (Cwd(s.leader) != dir || tcgetpgrp(s.master) != s.leader); ++i) usleep(2000);
  return tcgetpgrp(s.master) == s.leader;
}

// Where a relative name resolves while the folder of the program in front is followed.
std::string FollowedName(const Session& s, const char* name) {
  FollowForegroundFolder(s.master);
  char full[4096];
  std::size_t len = 0;
  const bool ok = DosFullName(name, full, sizeof full, len);
  ForgetForegroundFolder();
  return ok ? std::string(full, len) : "(nothing)";
}

std::string Own(const char* name) { return std::filesystem::current_path().string() + "/" + name; }

TEST(ForegroundFolder, OfTheProgramInFront) {
  const std::string dir = NewFolder();
  Session s(dir);
  ASSERT_GT(s.leader, 0);
  ASSERT_TRUE(InFront(s, dir));
  const int folder = OpenForegroundFolder(s.master);
  struct stat held, named;
  ASSERT_GE(folder, 0);
  ASSERT_EQ(fstat(folder, &held), 0);
  ASSERT_EQ(stat(dir.c_str(), &named), 0);
  EXPECT_EQ(held.st_ino, named.st_ino);
  close(folder);
  EXPECT_EQ(FollowedName(s, "new.txt"), dir + "/new.txt");
  char full[4096];
  std::size_t len = 0;
  ASSERT_TRUE(DosFullName("new.txt", full, sizeof full, len));
  EXPECT_EQ(std::string(full, len), Own("new.txt"));

  // no program in front any more: our own folder
  s.End();
  EXPECT_EQ(OpenForegroundFolder(s.master), -1);
  EXPECT_EQ(OpenForegroundFolder(-1), -1);
  EXPECT_EQ(FollowedName(s, "new.txt"), Own("new.txt"));
  std::filesystem::remove_all(dir);
}

// Root with another user's program in front: that user's links (a log name
// leading to a file of root's) are never followed.
TEST(ForegroundFolder, NotOfAnotherUsersProgram) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can start a program of another user here";
  const std::string dir = NewFolder();
  ASSERT_EQ(symlink("/etc/passwd", (dir + "/log.txt").c_str()), 0);
  Session s(dir, 65534);
  ASSERT_GT(s.leader, 0);
  ASSERT_TRUE(InFront(s, dir));
  EXPECT_EQ(OpenForegroundFolder(s.master), -1);
  EXPECT_EQ(FollowedName(s, "log.txt"), Own("log.txt"));
  s.End();
  std::filesystem::remove_all(dir);
}

// The folder in front was removed and another made under the name its link
// now reads ("... (deleted)"): no name resolves in either.
TEST(ForegroundFolder, NotARemovedOne) {
  const std::string dir = NewFolder();
  Session s(dir);
  ASSERT_GT(s.leader, 0);
  ASSERT_TRUE(InFront(s, dir));
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  ASSERT_EQ(mkdir((dir + " (deleted)").c_str(), 0777), 0);
  EXPECT_EQ(OpenForegroundFolder(s.master), -1);
  EXPECT_EQ(FollowedName(s, "new.txt"), Own("new.txt"));
  s.End();
  std::filesystem::remove_all(dir + " (deleted)");
}

}  // namespace
}  // namespace termhost
