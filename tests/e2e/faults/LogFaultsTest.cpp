// The number log under faults: deleted while resident, on a device that is
// always full, on a filesystem that fills up in the middle of a line.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

const std::string HeaderLine1 =
    "Number       Loc/Nwk   Description                                NumTrap 2.00 ";

bool IsRecord(const std::string& line) {
  return line.size() >= 23 && line[3] == '-' && line[7] == '-' && line[12] == ' ' &&
         line.compare(0, 6, "Number") != 0;
}

class LogFaults : public FaultTest {
 protected:
  // F10 on the highlighted number: a line save that keeps the bar up.
  void LineSave() { pane->Keys({"F10"}); }
  // A line save that fails: the refusal tone sounds, the bar stays up; then Esc.
  void RefusedLineSave() {
    pane->PipeTo(Path("PANE.OUT"));
    PopUp();
    LineSave();
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path("PANE.OUT")).find('\a') != std::string::npos; }))
        << "no refusal tone\n" << pane->Dump();
    EXPECT_TRUE(BarUp());
    Close();
  }
};

TEST_F(LogFaults, DeletedWhileResidentIsMadeAgainWithoutHeader) {
  Load();
  ASSERT_EQ(LogLines()[0], HeaderLine1);
  ASSERT_EQ(unlink(Path("LIST.TXT").c_str()), 0);
  ShowNumbers();
  PopUp();
  LineSave();
  ASSERT_TRUE(WaitUntil([&] { return FileSize(Path("LIST.TXT")) > 0; })) << pane->Dump();
  Close();
  auto lines = LogLines();
  ASSERT_EQ(lines.size(), 1u) << ReadFile(Path("LIST.TXT"));
  EXPECT_TRUE(IsRecord(lines[0])) << lines[0];
  EXPECT_EQ(lines[0].substr(0, 12), "313-225-0199");
}

// A log that can never be written (a device took its place while resident;
// at the load it would be refused): the save sounds the refusal tone, the
// bar and the screen carry on, and a log that works takes the next save.
TEST_F(LogFaults, FullDeviceSoundsTheToneAndLosesNothingElse) {
  Load("FULL.TXT 313 DETROIT.DAT");
  ASSERT_EQ(std::remove(Path("FULL.TXT").c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", Path("FULL.TXT").c_str()), 0);
  ShowNumbers();
  const auto screen = pane->Screen();
  RefusedLineSave();
  EXPECT_EQ(pane->Screen(), screen);

  // F5 to a working log: the next save lands there with its header
  PopUp();
  pane->Keys({"F5"});
  ASSERT_TRUE(pane->WaitFor("Output File:")) << pane->Dump();
  pane->Type("GOOD.TXT");
  pane->Keys({"Enter"});
  ASSERT_TRUE(WaitUntil([&] { return FileSize(Path("GOOD.TXT")) > 0; })) << pane->Dump();
  LineSave();
  ASSERT_TRUE(WaitUntil([&] { return LogLines("GOOD.TXT").size() == 3; })) << pane->Dump();
  Close();
  EXPECT_EQ(LogLines("GOOD.TXT")[0], HeaderLine1);
  EXPECT_TRUE(IsRecord(LogLines("GOOD.TXT")[2]));
  EXPECT_FALSE(pane->Dead());
}

// A file-size limit (ulimit -f) that the log has reached: the save fails
// with the refusal tone instead of killing numtrap, the log stays byte for
// byte, and the bar and the shell carry on.
TEST_F(LogFaults, FileSizeLimitSoundsTheToneAndKillsNothing) {
  Load("LIST.TXT 313 DETROIT.DAT", 25, 80, "ulimit -f 1");  // one block: 512 or 1024 bytes
  std::string log = ReadFile(Path("LIST.TXT"));
  ASSERT_FALSE(log.empty());
  log += std::string(2000, ' ') + "\n";  // past the limit (written from outside it)
  WriteFile(Path("LIST.TXT"), log);
  ShowNumbers();
  RefusedLineSave();
  EXPECT_EQ(ReadFile(Path("LIST.TXT")), log);
  pane->Shell("echo STILL-$((6*7))");
  EXPECT_TRUE(pane->WaitFor("STILL-42")) << pane->Dump();
  EXPECT_FALSE(FileSize(Path("EXIT")) > 0) << "numtrap ended: " << ExitText();
}

// A filesystem with room for only part of the next line: the line is not
// left half-written; the log stays as it was, byte for byte.
TEST_F(LogFaults, FilesystemFullInTheMiddleOfALineLeavesTheLogWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small filesystem needs root";
  const std::string tiny = Path("TINY");
  ASSERT_EQ(mkdir(tiny.c_str(), 0755), 0);
  if (mount("tmpfs", tiny.c_str(), "tmpfs", 0, "size=8k") != 0) GTEST_SKIP() << "no tmpfs mount here";
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{tiny};

  // 8 KiB: the log fills its first page up to 10 bytes, a filler takes the
  // other page, so the next line finds room for 10 bytes only.
  Load("TINY/LIST.TXT 313 DETROIT.DAT");
  std::string log = ReadFile(tiny + "/LIST.TXT");
  ASSERT_FALSE(log.empty());
  while (log.size() + 10 < 4096) log += "313-555-0000   DETRO  filler line for the page\r\n";
  log.resize(4096 - 10);
  log.replace(log.size() - 2, 2, "\r\n");
  WriteFile(tiny + "/LIST.TXT", log);
  WriteFile(tiny + "/FILLER", std::string(4096, 'x'));
  ASSERT_EQ(FileSize(tiny + "/LIST.TXT"), long(log.size()));

  ShowNumbers();
  pane->PipeTo(Path("PANE.OUT"));
  PopUp();
  LineSave();
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path("PANE.OUT")).find('\a') != std::string::npos; }))
      << "no refusal tone; log now " << FileSize(tiny + "/LIST.TXT") << " bytes\n" << pane->Dump();
  Close();
  EXPECT_EQ(ReadFile(tiny + "/LIST.TXT"), log) << "the log changed: " << FileSize(tiny + "/LIST.TXT") << " bytes";
}

// One who may only read the log (it is made 0644) holds flock and a read lock
// on it: saves go on as ever, for the copies lock in their private folder.
TEST_F(LogFaults, AReaderHoldingTheLogHoldsUpNoSave) {
  Load();
  ShowNumbers();
  const int fd = open(Path("LIST.TXT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  struct flock whole {};
  whole.l_type = F_RDLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &whole), 0);
  const std::size_t before = LogLines().size();
  PopUp();
  LineSave();
  // well within the lock's wait of five seconds, after which the line was lost
  const bool saved = WaitUntil([&] { return LogLines().size() == before + 1; }, 2500);
  close(fd);
  EXPECT_TRUE(saved) << pane->Dump();
  Close();
}

// SIGTERM while a save waits for the log's lock (another copy of ours holds
// it): numtrap ends at once and gives the terminal back, not after the wait.
TEST_F(LogFaults, TerminateDuringALockWaitEndsAtOnce) {
  Load();
  ShowNumbers();
  const pid_t host = HostPid();
  const std::string env = ReadFile("/proc/" + std::to_string(ShellPid()) + "/environ");
  const std::size_t at = env.find("NUMTRAP_SOCKET=");
  ASSERT_NE(at, std::string::npos);
  const std::string socket = env.substr(at + 15, env.find('\0', at) - at - 15);
  struct stat log;
  ASSERT_EQ(stat(Path("LIST.TXT").c_str(), &log), 0);
  char name[64];
  std::snprintf(name, sizeof name, "append-%llx-%llx.lock", static_cast<unsigned long long>(log.st_dev),
                static_cast<unsigned long long>(log.st_ino));
  const std::string lockPath = socket.substr(0, socket.rfind('/')) + "/" + name;
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(lock, F_OFD_SETLK, &whole), 0);
  // and the lock on the log itself that copies once took
  const int held = open(Path("LIST.TXT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  PopUp();
  LineSave();
  // waiting: numtrap has the log open
  const auto waits = [&] {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(host) + "/fd", ec))
      if (std::filesystem::read_symlink(e.path(), ec) == Path("LIST.TXT")) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil(waits, 4000)) << pane->Dump();
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  ASSERT_EQ(kill(host, SIGTERM), 0);
  // gone (the pane's shell reaps it): polled finely, the wait lasts seconds
  long long ms = 0;
  while (kill(host, 0) == 0 && (ms = since()) < 2000) usleep(1000);
  ms = since();
  const bool ended = WaitExited();
  close(lock);
  close(held);
  ASSERT_TRUE(ended);
  std::printf("numtrap ended %lld ms after the SIGTERM\n", ms);
  EXPECT_LT(ms, 2000) << "still running after the SIGTERM";
  EXPECT_EQ(ExitText(), "143\n");
  EXPECT_TRUE(TerminalRestored());
}

}  // namespace
}  // namespace faults
