// Peers that stop: a terminal that no longer reads, clients of the resident
// socket that never finish their request. The relay neither freezes nor
// loses output, and a signal still ends numtrap at once.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

std::int64_t Ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

class StuckPeers : public ::testing::Test {
 protected:
  void Load() {
    t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
    ASSERT_TRUE(t.WaitFor("Control-LeftShift-A to activate.")) << t.Dump();
    ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  }
  // The copy's socket in its registry folder under the workspace.
  std::string Socket() const {
    std::string dir = ws.Dir() + "/run/numtrap";
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (std::strstr(e->d_name, ".sock")) found = dir + "/" + e->d_name;
      closedir(d);
    }
    return found;
  }
  // Bytes waiting for the terminal to read them.
  int Unread() const {
    int n = 0;
    ioctl(t.Master(), FIONREAD, &n);
    return n;
  }
  e2e::Workspace ws;
  PtyTerminal t;
};

TEST_F(StuckPeers, SilentClientsNeitherFreezeTheRelayNorPileUp) {
  Load();
  const std::string path = Socket();
  ASSERT_FALSE(path.empty());
  std::vector<int> clients;
  // the first one dribbles its request, a byte every 0.9 s, for as long as we wait
  for (int i = 0; i < 41; ++i) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (i % 2 == 0) send(fd, "Q", 1, MSG_NOSIGNAL);  // a request begun, never finished
    clients.push_back(fd);
  }
  std::int64_t dribbled = Ms();
  auto dribble = [&] {
    if (Ms() - dribbled < 900) return;
    send(clients[0], "Q", 1, MSG_NOSIGNAL);
    dribbled = Ms();
  };
  // each of them used to hold the relay for a second, the dribbler for good
  t.Shell("echo REL''AYED");
  EXPECT_TRUE(t.WaitUntil([&] { return dribble(), t.Shows("RELAYED"); }, 3000)) << t.Dump();
  for (int fd : clients) close(fd);
}

// The terminal stops reading while the child floods it: the child is held
// back, SIGTERM still ends numtrap within a second, and once the terminal
// reads again nothing of what the child wrote is lost.
TEST_F(StuckPeers, ATerminalThatStopsReading) {
  Load();
  t.Shell("seq 1 200000; echo SEQ''DONE");
  // not read from here on: poll until the output stops growing
  int last = -1;
  for (int i = 0; i < 200; ++i) {
    int now = Unread();
    if (now > 0 && now == last) break;
    last = now;
    usleep(50 * 1000);
  }
  ASSERT_GT(Unread(), 0);
  t.Pump(0);  // some read: the rest still waits in numtrap
  ASSERT_TRUE(t.WaitFor("SEQDONE")) << "held back, not lost: " << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  const std::string& out = t.Output();
  std::size_t at = out.find("\n1\r\n");
  ASSERT_NE(at, std::string::npos);
  std::string expect;
  for (int i = 1; i <= 200000; ++i) expect += std::to_string(i) + "\r\n";
  EXPECT_EQ(out.compare(at + 1, expect.size(), expect), 0) << "every line, in order";

  t.Shell("yes FLOOD");
  last = -1;
  for (int i = 0; i < 200; ++i) {
    int now = Unread();
    if (now > 0 && now == last) break;
    last = now;
    usleep(50 * 1000);
  }
  const std::int64_t sent = Ms();
  ASSERT_EQ(kill(t.Pid(), SIGTERM), 0);
  int st = 0;
  pid_t done = 0;
  while ((done = waitpid(t.Pid(), &st, WNOHANG)) == 0 && Ms() - sent < 5000) usleep(1000);
  const std::int64_t took = Ms() - sent;
  ASSERT_EQ(done, t.Pid()) << "still running after 5 s";
  EXPECT_LT(took, 1000) << "ms from SIGTERM to the end";
  EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGTERM);
}

}  // namespace
}  // namespace faults
