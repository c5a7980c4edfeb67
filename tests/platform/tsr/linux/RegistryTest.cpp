/*
 * Checks how a resident copy is found by later starts: a private folder is chosen from the
 * environment, a socket opened in it under the lowest free copy number, and questions answered
 * over that socket. The side that answers runs in a thread, in a forked child or step by step with
 * a made-up clock, while the test asks or connects as a client. The socket's path travels through
 * an environment variable, so a listener must be open before it is asked. The last part checks the
 * colour count read from compiled terminfo entries, some of them written by the tests.
 */
#include "platform/tsr/linux/Registry.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tsr/linux/TermIo.h"
#include "tests/platform/tsr/linux/InChild.h"

using namespace termhost;

namespace {

// Points every folder setting the registry looks at into one fresh folder, so that the tests never
// touch the user's own registry. The environment belongs to the whole process, so two of these
// tests must not run side by side in it.
class Registry : public ::testing::Test {
 protected:
  std::string dir, realHome;
  void SetUp() override {
    if (const char* h = std::getenv("HOME")) realHome = h;
    // mkdtemp writes the chosen name over the X's, so this has to be an array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/numtrap-registry-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    // Without it the cache folder follows HOME, which the fallback test relies on when it expects
    // "/.cache/numtrap" below its home.
    unsetenv("XDG_CACHE_HOME");
    unsetenv(SocketEnvVar);
  }
  void TearDown() override {
    std::system(("rm -rf " + dir).c_str());
    for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR", SocketEnvVar}) unsetenv(v);
    setenv("HOME", realHome.c_str(), 1);
  }
};

// Eight characters filled up with a blank, which is why the query sent by hand further down has a
// blank before its line end.
const char kId[8] = {'N', 'U', 'M', 'T', 'R', 'A', 'P', ' '};

// The resident copy's side for a while: its loop serving the socket.
void ServeFor(Listener& l, bool live, int ms) {
  // The poll waits at most 5 ms, so the end time is noticed soon even when no client comes. The
  // descriptors are gathered anew each round because serving can take on or drop clients.
  const std::int64_t end = NowMs() + ms;
  while (NowMs() < end) {
    pollfd fds[1 + MaxClients];
    int n = RegistryPollFds(l, fds);
    poll(fds, nfds_t(n), 5);
    ServeRegistry(l, fds, n, kId, live, NowMs());
  }
}

int ConnectTo(const std::string& path) {
  // Non-blocking, so that connecting to a copy with a full backlog fails at once and gives -1
  // instead of hanging the test.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether the copy closed the connection (end of file, nothing answered).
bool ClosedByCopy(int fd) {
  char c;
  pollfd p{fd, POLLIN, 0};
  // End of file shows as readable with a recv of 0 bytes. An open connection with nothing sent is
  // not readable, and one with an answer gives 1, so both count as not closed.
  return poll(&p, 1, 0) == 1 && recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

}  // namespace

TEST_F(Registry, DirectoryOnlyTheUserCanEnter) {
  std::string reg = RegistryDir();
  ASSERT_EQ(reg, dir + "/numtrap");
  // The registry's own folder is opened up on purpose; the next call must take it back to 0700 and
  // keep using it.
  chmod(reg.c_str(), 0777);
  ASSERT_EQ(RegistryDir(), reg);
  struct stat st;
  ASSERT_EQ(stat(reg.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // a symbolic link in its place is passed over
  std::system(("rm -rf " + reg + " && ln -s /tmp " + reg).c_str());
  std::string other = RegistryDir();
  EXPECT_NE(other, reg);
  // lstat looks at the name itself, so a symbolic link to a folder would not pass for a folder
  // here.
  ASSERT_EQ(lstat(other.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(Registry, TheRuntimeFolderIsUsedAsItIsNeverChanged) {
  struct stat st;
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(RegistryDir(), dir + "/numtrap") << "others may read it, not write";
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  chmod(dir.c_str(), 0777);
  EXPECT_NE(RegistryDir(), dir + "/numtrap") << "one others can write to is not used";
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);
}

// Where the usual folders are in the way (another user's, a symbolic link,
// a path too long for a socket's name), a private folder of our own serves:
// the load never fails for them.
TEST_F(Registry, AFolderInTheWayOrTooLongFallsBackToAPrivateOne) {
  const std::string uid = std::to_string(geteuid());
  // A Unix socket's path has to fit in the 108 bytes of sun_path. The test folder's name has 28
  // characters, so with a slash and these 90 the path is already at 119 before the registry's own
  // part.
  const std::string longDir = dir + "/" + std::string(90, 'r');
  ASSERT_EQ(mkdir(longDir.c_str(), 0700), 0);
  const std::string tmp = dir + "/tmp", home = dir + "/home", longHome = dir + "/" + std::string(95, 'h');
  for (const std::string& d : {tmp, home, longHome}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  ASSERT_EQ(symlink("/tmp", (tmp + "/numtrap-" + uid).c_str()), 0);
  struct Case {
    const char* name;
    std::string runtime, home;
    std::string expectPrefix;
  } cases[] = {
      {"runtime path too long", longDir, home, tmp + "/numtrap-"},
      {"no runtime folder, /tmp's a symlink", "", home, home + "/.cache/numtrap"},
      {"both, and a long home too", longDir, longHome, tmp + "/numtrap-" + uid + "-"},
  };
  setenv("TMPDIR", tmp.c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.runtime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    setenv("HOME", c.home.c_str(), 1);
    // Each case sets up the blocked name anew. The first one leaves a real folder there, which
    // must be removed before the link can be put back.
    if (std::string(c.name) == "runtime path too long") {
      // /tmp's folder usable in this case
      unlink((tmp + "/numtrap-" + uid).c_str());
    } else {
      std::system(("rm -rf " + tmp + "/numtrap-" + uid).c_str());
      symlink("/tmp", (tmp + "/numtrap-" + uid).c_str());
    }
    Listener l;
    ASSERT_TRUE(OpenListener(l));
    EXPECT_EQ(l.path.rfind(c.expectPrefix, 0), 0u) << l.path << " not under " << c.expectPrefix;
    struct stat st;
    std::string folder = l.path.substr(0, l.path.rfind('/'));
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0);
    // AskResident takes no path; it finds the copy through this variable.
    setenv(SocketEnvVar, l.path.c_str(), 1);
    std::thread server([&] { ServeFor(l, true, 300); });
    std::uint16_t copy = 0;
    EXPECT_TRUE(AskResident(kId, copy));
    // The thread uses the listener by reference, so it must have ended before the listener is
    // closed.
    server.join();
    CloseListener(l);
  }
}

// The runtime folder's registry folder is there but nothing can be made in
// it: the next folder of the list serves (no "TSR Init failed.").
TEST_F(Registry, AFolderNothingCanBeMadeInPassesTheTurn) {
  using testing_support::InChild;
  // read-only: as an ordinary user, for root may write anywhere
  const int readOnly = InChild(5000, [&] {
    // The folder is handed over first, while still root, so the new user can make things in it.
    // The group goes before the user, since after setuid the right to change it is gone.
    if (geteuid() == 0 &&
        (chown(dir.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      return 10;
    if (mkdir((dir + "/numtrap").c_str(), 0500) != 0) return 11;
    Listener l;
    if (!OpenListener(l)) return 12;
    // The user number is read here in the child, after the switch, so it is the one the fallback
    // folder is named after.
    const bool next = l.path.rfind(dir + "/numtrap-" + std::to_string(geteuid()) + "/", 0) == 0;
    CloseListener(l);
    return next ? 0 : 13;
  });
  EXPECT_EQ(readOnly, 0) << "read-only folder";
  if (geteuid() != 0) GTEST_SKIP() << "a file system out of inodes needs root to mount";
  const std::string full = dir + "/full";
  ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
  // two inodes: its root and the registry folder
  if (mount("tmpfs", full.c_str(), "tmpfs", 0, "nr_inodes=2,mode=0700") != 0) GTEST_SKIP() << "no tmpfs mount here";
  const int noInodes = InChild(5000, [&] {
    // Set in the child only; the test's own process keeps the fixture's folder.
    setenv("XDG_RUNTIME_DIR", full.c_str(), 1);
    if (mkdir((full + "/numtrap").c_str(), 0700) != 0) return 11;
    Listener l;
    if (!OpenListener(l)) return 12;
    // Only root gets this far, so the fallback folder carries user number 0.
    const bool next = l.path.rfind(dir + "/numtrap-0/", 0) == 0;
    CloseListener(l);
    return next ? 0 : 13;
  });
  // Has to come off before TearDown removes the folder it is mounted in.
  umount2(full.c_str(), MNT_DETACH);
  EXPECT_EQ(noInodes, 0) << "no inode left";
}

TEST_F(Registry, CopiesGetTheLowestFreeNumberAndStaleSocketsAreReused) {
  Listener a, b, c;
  ASSERT_TRUE(OpenListener(a));
  ASSERT_TRUE(OpenListener(b));
  EXPECT_EQ(a.copyNumber, 1);
  EXPECT_EQ(b.copyNumber, 2);
  // Both descriptors are closed by hand instead of through CloseListener, as the end of a process
  // would do. The number is free again although the socket file is still there, so the next start
  // must replace that file.
  close(a.fd);  // gone without cleaning up: its socket file stays
  close(a.lockFd);
  // Keeps the closed numbers from being used again, for the system may already have given them to
  // the next listener.
  a.fd = a.lockFd = -1;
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
  // The first case is the only one in which a copy is found: a different identifier gets no match,
  // and a listener that is not live does not count even for its own.
  for (const Case& k : cases) {
    std::thread server([&] { ServeFor(l, k.live, 300); });
    std::uint16_t copy = 0;
    EXPECT_EQ(AskResident(k.id, copy), k.resident) << k.id << k.live;
    if (k.resident) {
      EXPECT_EQ(copy, l.copyNumber);
    }
    server.join();
  }
  // The variable still names the path, so what is checked next is a name that leads nowhere.
  CloseListener(l);
  std::uint16_t copy = 0;
  EXPECT_FALSE(AskResident(kId, copy)) << "a removed socket means no copy";
}

// A copy that is stopped, its backlog full of connections nobody takes:
// a later start neither hangs choosing its number nor asking that copy, and
// the stopped copy keeps its number.
TEST_F(Registry, AStoppedCopyNeitherHangsAStartNorLosesItsNumber) {
  int ready[2];
  // The pipe carries the path and also the order of events: the parent's read returns only once
  // the child has opened its listener.
  ASSERT_EQ(pipe(ready), 0);
  pid_t stopped = fork();
  if (stopped == 0) {
    Listener l;
    char path[200] = {};
    if (OpenListener(l)) std::strncpy(path, l.path.c_str(), sizeof path - 1);
    if (write(ready[1], path, sizeof path) != sizeof path) _exit(1);
    // Stops after the path is sent. The socket stays open and listening, but nobody accepts from
    // it any more.
    raise(SIGSTOP);
    _exit(0);
  }
  char path[200] = {};
  ASSERT_EQ(read(ready[0], path, sizeof path), ssize_t(sizeof path));
  ASSERT_NE(path[0], 0);
  std::vector<int> flood;
  // 64 is only an upper bound; the loop ends at the first connection refused because the backlog
  // is full.
  for (int i = 0; i < 64; ++i) {
    int fd = ConnectTo(path);
    if (fd < 0) break;
    flood.push_back(fd);
  }
  setenv(SocketEnvVar, path, 1);
  int asked = testing_support::InChild(5000, [] {
    std::uint16_t copy = 0;
    // Silent is its own answer, apart from no copy being there: the socket exists but nobody
    // replied in time.
    return AskResidency(kId, copy) == Residency::Silent ? 0 : 1;
  });
  EXPECT_EQ(asked, 0) << (asked == testing_support::TimedOut ? "the start hangs" : "not silent");
  int number = testing_support::InChild(5000, [] {
    Listener l;
    return OpenListener(l) ? int(l.copyNumber) : 100;
  });
  // The stopped copy still holds number 1, so the new one gets 2.
  EXPECT_EQ(number, 2) << (number == testing_support::TimedOut ? "the start hangs" : "");
  for (int fd : flood) close(fd);
  // SIGKILL ends a stopped process too, without having to continue it first.
  kill(stopped, SIGKILL);
  waitpid(stopped, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
}

// The resident copy's side never waits on a client: each gets one deadline
// for its whole request, and connections beyond a few are closed at once.
TEST_F(Registry, ClientsGetOneDeadlineAndConnectionsALimit) {
  Listener l;
  ASSERT_TRUE(OpenListener(l));
  std::vector<int> clients;
  // Serving is given this time, or one counted from it, instead of the real clock, so the deadline
  // is reached without waiting.
  const std::int64_t t0 = NowMs();
  pollfd fds[1 + MaxClients];
  int n = 0;
  // The first round fills all places and is served before the second brings three more, so it is
  // those three that find no room.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < (round == 0 ? MaxClients : 3); ++i) {
      clients.push_back(ConnectTo(l.path));
      ASSERT_GE(clients.back(), 0);
    }
    n = RegistryPollFds(l, fds);
    poll(fds, nfds_t(n), 100);
    ServeRegistry(l, fds, n, kId, true, t0);
  }
  int closed = 0;
  for (int fd : clients) closed += ClosedByCopy(fd);
  EXPECT_EQ(closed, 3) << "beyond the limit";
  // one client dribbles its request, a byte at a time, never done in time
  const std::string query = "QUERY NUMTRAP \n";
  int slow = -1;
  for (int fd : clients)
    if (!ClosedByCopy(fd)) slow = fd;
  ASSERT_GE(slow, 0);
  std::size_t sent = 0;
  // Ends before the line end is sent, so the request is never complete and only the deadline can
  // close the connection.
  for (; sent + 1 < query.size() && !ClosedByCopy(slow); ++sent) {
    ASSERT_EQ(send(slow, &query[sent], 1, MSG_NOSIGNAL), 1);
    n = RegistryPollFds(l, fds);
    poll(fds, nfds_t(n), 0);
    ServeRegistry(l, fds, n, kId, true, t0 + std::int64_t(sent) * 100);  // a byte every 100 ms
  }
  EXPECT_TRUE(ClosedByCopy(slow)) << "its deadline passed before the line was complete";
  // The byte with index ClientDeadlineMs / 100 is served exactly at the deadline, so one more than
  // that has been sent by then. Had each byte started the time anew, the connection would still be
  // open.
  EXPECT_EQ(sent, std::size_t(ClientDeadlineMs / 100 + 1)) << "closed at its deadline";
  // The other clients sent nothing, and they too are dropped at their deadline; -1 says that none
  // is left to wait for.
  EXPECT_EQ(RegistryWaitMs(l, t0 + 2 * ClientDeadlineMs), -1) << "every client gone";
  for (int fd : clients) close(fd);
  CloseListener(l);
}

TEST(Terminfo, ColoursFromTheCompiledEntry) {
  int xterm = TerminfoColours("xterm-256color");
  if (xterm < 0) GTEST_SKIP() << "no terminfo entries here";
  EXPECT_EQ(xterm, 256);
  EXPECT_EQ(TerminfoColours("dumb"), 0);
  // A name with slashes must not lead out of the terminfo folders, so it counts as no entry, -1,
  // unlike 0 for an entry without colours.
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
    ASSERT_EQ(mkdir((dir_ + "/t").c_str(), 0700), 0);
    const char* old = std::getenv("TERMINFO");
    // Remembers unset apart from empty, so TearDown can put back either one.
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TERMINFO", dir_.c_str(), 1);
  }
  void TearDown() override {
    for (const std::string& n : written_) unlink((dir_ + "/t/" + n).c_str());
    // rmdir removes only an empty folder, so whatever a test puts there must also be listed in
    // written_.
    rmdir((dir_ + "/t").c_str());
    rmdir(dir_.c_str());
    if (had_) setenv("TERMINFO", old_.c_str(), 1);
    else unsetenv("TERMINFO");
  }
  // Writes a header of six 16-bit numbers, low byte first, then the names and the numbers. The
  // first header number tells the reader the width: 01036 for 32 bits, 0432 for 16.
  void Entry(const std::string& name, int width, std::int64_t colours) {
    std::string b;
    auto put16 = [&](int v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); };
    const std::string names = name + "|own test entry";
    put16(width == 4 ? 01036 : 0432);
    // The size counts the closing zero byte of the names.
    put16(int(names.size()) + 1);
    put16(0);   // booleans
    put16(14);  // numbers
    put16(0);   // strings
    put16(0);   // string table
    b += names;
    b += '\0';
    // The numbers must start at an even offset. For "t16-none" header and names make 12 + 24 = 36
    // bytes, which is even; for "t16-eight" they make 37, so a filler byte follows.
    if (b.size() % 2) b += '\0';
    for (int i = 0; i < 14; ++i) {
      // The colours are number 13, counted from 0; the ones before it are written as -1, absent.
      std::int64_t v = i == 13 ? colours : -1;
      for (int k = 0; k < width; ++k) b += char((std::uint64_t(v) >> (8 * k)) & 0xFF);
    }
    std::ofstream(dir_ + "/t/" + name, std::ios::binary) << b;
    written_.push_back(name);
  }
  std::string dir_, old_;
  bool had_ = false;
  std::vector<std::string> written_;
};

// -1 is absent and -2 cancelled. The narrow form stores them as FFFF and FFFE, so they must be
// read as signed, or 65535 colours would come out. 0x1000000 fits only the wide form.
TEST_F(OwnTerminfo, ColoursAbsentOrCancelledInEitherWidthMeanNone) {
  Entry("t16-none", 2, -1);
  Entry("t16-gone", 2, -2);
  Entry("t16-eight", 2, 8);
  Entry("t32-none", 4, -1);
  Entry("t32-gone", 4, -2);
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
  // A list of three: a folder that does not exist, an empty part between the two colons, and ours.
  // The search has to get past the first two. TERMINFO is unset, so the entries can be found only
  // through this list.
  setenv("TERMINFO_DIRS", ("/no/such/folder::" + dir_).c_str(), 1);
  EXPECT_EQ(TerminfoColours("tdirs-mono"), 0);
  EXPECT_EQ(TerminfoColours("tdirs-eight"), 8);
  unsetenv("TERMINFO_DIRS");
  EXPECT_EQ(TerminfoColours("tdirs-eight"), -1);
}

// Not an entry: a FIFO (nobody writes it) and an endless device. Each is
// passed over at once, and the start goes on without colours from it.
TEST_F(OwnTerminfo, FifosAndDevicesAreNoEntries) {
  // Opening a FIFO to read normally blocks until somebody opens it to write, and reading /dev/zero
  // never reaches an end, so the lookups below run in a child with a time limit.
  ASSERT_EQ(mkfifo((dir_ + "/t/tfifo").c_str(), 0600), 0);
  written_.push_back("tfifo");
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/t/tzero").c_str()), 0);
  written_.push_back("tzero");
  for (const char* name : {"tfifo", "tzero"}) {
    int r = testing_support::InChild(5000, [&] { return TerminfoColours(name) == -1 ? 0 : 1; });
    EXPECT_EQ(r, 0) << name << (r == testing_support::TimedOut ? ": hangs" : r == testing_support::Died ? ": dies" : "");
  }
}

}  // namespace

