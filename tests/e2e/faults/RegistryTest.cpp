// Another user cannot reach the resident copy: not its registry folder, not
// its socket, and a start of theirs does not find it.
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

class RegistryFaults : public FaultTest {
 protected:
  void TearDown() override {
    if (!user.empty()) RunProgram({"userdel", user});
  }
  std::string user;
};

// In a child process running as uid: errno of connect() to the socket, or 0.
int ConnectAs(uid_t uid, gid_t gid, const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int result = -1;
    if (setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0) {
      int s = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
      result = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 ? 0 : errno;
    }
    if (write(fds[1], &result, sizeof result) != sizeof result) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  int result = -1;
  if (read(fds[0], &result, sizeof result) != sizeof result) result = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return result;
}

TEST_F(RegistryFaults, SecondUserCannotReachTheResidentCopy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to create a second user";
  user = "ntprobe" + std::to_string(getpid() % 100000);
  int st = 0;
  RunProgram({"useradd", "-M", "-N", "-s", "/usr/sbin/nologin", user}, &st);
  if (st != 0) { user.clear(); GTEST_SKIP() << "useradd failed"; }
  passwd* pw = getpwnam(user.c_str());
  ASSERT_NE(pw, nullptr);

  Load();
  pane->Shell("echo SOCKET=\"$NUMTRAP_SOCKET\"=");
  std::string socketPath;
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& r : pane->Screen()) {
      std::size_t at = r.find("SOCKET=/");
      if (at != std::string::npos && r.back() == '=') socketPath = r.substr(at + 7, r.size() - at - 8);
    }
    return !socketPath.empty();
  })) << pane->Dump();

  // the folder is the user's alone
  struct stat st2 {};
  std::string folder = socketPath.substr(0, socketPath.rfind('/'));
  ASSERT_EQ(stat(folder.c_str(), &st2), 0) << folder;
  EXPECT_EQ(st2.st_uid, geteuid());
  EXPECT_EQ(st2.st_mode & 077, 0u) << std::oct << st2.st_mode;

  // the second user cannot connect; the owner can
  EXPECT_EQ(ConnectAs(pw->pw_uid, pw->pw_gid, socketPath), EACCES);
  EXPECT_EQ(ConnectAs(geteuid(), getegid(), socketPath), 0);

  // a start of the second user's, with the socket named, does not find the copy
  const std::string other = "/tmp/numtrap-probe-" + std::to_string(getpid());
  RunProgram({"mkdir", "-p", other});
  RunProgram({"cp", Path("NUMTRAP.DAT"), other + "/NUMTRAP.DAT"});
  RunProgram({"chown", "-R", user, other});
  std::string out = RunProgram({"runuser", "-u", user, "--", "env", "NUMTRAP_SOCKET=" + socketPath, "sh", "-c",
                         "cd " + other + " && " + BuildDir() + "/numtrap LIST.TXT 313 </dev/null 2>&1"});
  RunProgram({"rm", "-rf", other});
  EXPECT_EQ(out.find("has already been loaded"), std::string::npos) << out;
}

}  // namespace
}  // namespace faults
