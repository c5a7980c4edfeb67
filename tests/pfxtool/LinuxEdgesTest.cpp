// PFXTOOL as a Linux program: options, statuses and streams, UTF-8 texts,
// control bytes from data, wrong kinds of file, parallel runs and inputs
// that never end. Each run is bounded by the harness (PfxRun.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/PrefixRecord.h"
#include "pfxtool/Run.h"
#include "tests/pfxtool/PfxRun.h"
#include "tests/support/TempDir.h"

namespace {

using PfxLinux = TempDirTest;

const std::string Detroit = Dat(313, "DETROIT", {325, 356, 465});
const std::string DetroitText = "313 DETROIT\r\n325\r\n356\r\n465\r\n";

bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// Options users type first: nothing is touched, and the status is 0.
TEST_F(PfxLinux, HelpAndVersion) {
  struct Case { std::vector<std::string> args; bool usage; } cases[] = {
      {{"-h"}, true}, {{"--help"}, true}, {{"/?"}, true}, {{"-h", "x.dat"}, true},
      {{"-V"}, false}, {{"--version"}, false}, {{"--version", "p", "x.dat"}, false},
  };
  for (const Case& c : cases) {
    const PfxResult r = RunPfxTool(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    if (c.usage) {
      // the usage text, then what it leaves to the documents
      EXPECT_TRUE(StartsWith(r.out, Banner)) << c.args[0];
      EXPECT_NE(r.out.find("Usage:  PFXTOOL  <Command>"), std::string::npos) << c.args[0];
      for (const char* told : {"356,325,465", "-V, --version", "Exit status", "PFXTOOL.DOC (", "man pfxtool"})
        EXPECT_NE(r.out.find(told), std::string::npos) << told;
    } else {
      EXPECT_EQ(r.out, std::string(VersionLine) + "\n");
      EXPECT_EQ(r.out, "pfxtool 2.00\n");
    }
  }
  EXPECT_EQ(Listing(), "");
}

// Every message: its stream and status (the golden runs check the texts).
TEST_F(PfxLinux, StatusesAndStreams) {
  Put("D.DAT", Detroit);
  Put("D.TXT", DetroitText);
  struct Case { std::vector<std::string> args; int status; const char* err; } cases[] = {
      {{"p", "d.dat"}, 0, ""},
      {{}, 2, "Usage:"},
      {{"p"}, 2, "Usage:"},
      {{"x", "d.dat"}, 2, "Usage:"},
      {{"c", "d.txt"}, 2, "Usage:"},
      {{"t", "d.dat"}, 2, "Usage:"},
      {{"a", "d.dat"}, 1, "\nNo Prefixes specified.\n\n\n"},
      {{"a", "none.dat", "356"}, 1, "\nInvalid Data File.\n\n\n"},
      {{"r", "d.dat", "35x"}, 1, "\nInvalid Prefixes\n\n\n"},
      {{"c", "none.txt", "x.dat"}, 1, "\nInvalid Input File.\n\n\n"},
      {{"p", "none.dat"}, 1, "\nInvalid File to be Printed\n\n\n"},
      {{"t", "none.dat", "x.txt"}, 1, "\nInvalid File to be Printed.\n\n\n"},
      {{"t", "d.dat", "no/such/x.txt"}, 1, "\nInvalid text file to be Printed to.\n\n\n"},
      {{"c", "d.txt", "no/such/x.dat"}, 1, "\nUnable to write Data File.\n\n\n"},
  };
  for (const Case& c : cases) {
    const PfxResult r = RunPfxTool(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_TRUE(StartsWith(r.out, Banner)) << what;
    EXPECT_TRUE(StartsWith(r.err, c.err)) << what << ": " << r.err;
    if (c.status != 0) { EXPECT_EQ(r.out, Banner) << what; }  // nothing else on standard output
  }
}

// Output that cannot be written (a full disk) is no job done: status 1 and a
// word on standard error. A reader that went away is another matter
// (Session.OutputToAClosedPipeStillStoresTheFile).
TEST_F(PfxLinux, OutputLostToAFullDiskIsAFailure) {
  Put("D.DAT", Detroit);
  Put("D.TXT", DetroitText);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const std::vector<std::string> cases[] = {{"p", "d.dat"}, {"-V"}, {"-h"}, {"c", "d.txt", "new.dat"}};
  for (const auto& args : cases) {
    const PfxResult r = RunPfxTool(args, -1, -1, full);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "pfxtool: write error: No space left on device\n") << args[0];
  }
  close(full);
  EXPECT_EQ(Get("new.dat"), Detroit);  // the store itself was done
}

// After a message about a file, one line says why, as Linux programs do:
// the name as given and the system's reason, or what was found. The
// message itself comes first, as it stands; one that is about no file has
// no such line.
TEST_F(PfxLinux, ReasonsAfterTheMessages) {
  Put("D.DAT", Detroit);
  Put("D.TXT", DetroitText);
  Put("RO.DAT", Detroit);
  std::filesystem::permissions(Path("RO.DAT"), std::filesystem::perms::owner_read);
  std::filesystem::create_directory(Path("folder"));
  struct Case { std::vector<std::string> args; const char* message; const char* why; long sizeLimit; } cases[] = {
      {{"p", "none.dat"}, "Invalid File to be Printed", "none.dat: No such file or directory", -1},
      {{"p", "folder"}, "Invalid File to be Printed", "folder: Is a directory", -1},
      {{"a", "ro.dat", "356"}, "Invalid Data File.", "ro.dat: Permission denied", -1},
      {{"c", "none.txt", "x.dat"}, "Invalid Input File.", "none.txt: No such file or directory", -1},
      {{"c", "d.txt", "no/such/x.dat"}, "Unable to write Data File.", "no/such/x.dat: No such file or directory", -1},
      {{"c", "d.txt", "x.dat"}, "Unable to write Data File.", "x.dat: File too large", 0},
      {{"t", "d.dat", "/dev/full"}, "Invalid text file to be Printed to.", "/dev/full: No space left on device", -1},
      {{"c", "d.txt", "folder"}, "Unable to write Data File.", "folder: Is a directory", -1},
      {{"a", "d.dat", "35x"}, "Invalid Prefixes", nullptr, -1},
      {{"r", "d.dat"}, "No Prefixes specified.", nullptr, -1},
  };
  for (const Case& c : cases) {
    const PfxResult r = RunPfxTool(c.args, c.sizeLimit);
    const std::string why = c.why ? "pfxtool: " + std::string(c.why) + "\n" : "";
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, "\n" + std::string(c.message) + "\n\n\n" + why) << c.args[0] << " " << c.args[1];
  }
  EXPECT_EQ(Get("D.DAT"), Detroit);
  EXPECT_EQ(Get("RO.DAT"), Detroit);
}

// Names swapped, either way: a data file is no text (it holds NUL bytes),
// so c does not read it and t does not write over it; c does not store over
// the text it reads; the city table is no local data file. Everything is
// refused and stays byte for byte.
TEST_F(PfxLinux, WrongKindsOfFileAreRefusedNeverOverwritten) {
  const std::string cities(42 * CityFormSize, '\x05');
  Put("DETROIT.DAT", Detroit);
  Put("DETROIT.TXT", DetroitText);
  Put("NUMTRAP.DAT", cities);
  const auto before = Snapshot(dir_);
  struct Case { std::vector<std::string> args; const char* message; const char* why; } cases[] = {
      {{"c", "detroit.dat", "detroit.txt"}, "Invalid Input File.", "detroit.dat: holds a NUL byte: no exchange text"},
      {{"t", "detroit.txt", "detroit.dat"}, "Invalid text file to be Printed to.",
       "detroit.dat: holds a NUL byte, no text: not replaced"},
      {{"c", "detroit.txt", "numtrap.dat"}, "Unable to write Data File.", "numtrap.dat: more than 146 bytes: not replaced"},
      {{"c", "detroit.txt", "detroit.txt"}, "Unable to write Data File.", "detroit.txt: the text file itself"},
      {{"d", "Detroit.Txt", "./DETROIT.TXT"}, "Unable to write Data File.", "./DETROIT.TXT: the text file itself"},
      {{"a", "numtrap.dat", "325"}, "Invalid Data File.", "numtrap.dat: more than 146 bytes: no local data file"},
      {{"r", "numtrap.dat", "325"}, "Invalid Data File.", "numtrap.dat: more than 146 bytes: no local data file"},
      {{"c", "/dev/zero", "x.dat"}, "Invalid Input File.", "/dev/zero: holds a NUL byte: no exchange text"},
  };
  for (const Case& c : cases) {
    const PfxResult r = RunPfxTool(c.args);
    EXPECT_EQ(r.status, 1) << c.args[1];
    EXPECT_EQ(r.err, "\n" + std::string(c.message) + "\n\n\npfxtool: " + c.why + "\n") << c.args[1];
  }
  EXPECT_EQ(Snapshot(dir_), before);
}

// FIFOs and devices are no data files: the file's message, never a hang.
TEST_F(PfxLinux, PipesAndDevicesAreNoDataFiles) {
  ASSERT_EQ(mkfifo(Path("FIFO.DAT").c_str(), 0666), 0);
  Put("D.TXT", DetroitText);
  struct Case { std::vector<std::string> args; const char* message; const char* why; } cases[] = {
      {{"p", "fifo.dat"}, "Invalid File to be Printed", "fifo.dat: not a regular file"},
      {{"t", "fifo.dat", "x.txt"}, "Invalid File to be Printed.", "fifo.dat: not a regular file"},
      {{"a", "fifo.dat", "356"}, "Invalid Data File.", "fifo.dat: not a regular file"},
      {{"p", "/dev/zero"}, "Invalid File to be Printed", "/dev/zero: not a regular file"},
      {{"c", "d.txt", "fifo.dat"}, "Unable to write Data File.", "fifo.dat: not a regular file"},
  };
  for (const Case& c : cases) {
    const PfxResult r = RunPfxTool(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, "\n" + std::string(c.message) + "\n\n\npfxtool: " + c.why + "\n") << c.args[0] << " " << c.args[1];
  }
  EXPECT_EQ(Listing(), "D.TXT FIFO.DAT ");
}

// A pipe without a writer, or a device, that gives no byte is no input:
// nothing is stored (an empty file is an empty text, stored as such).
TEST_F(PfxLinux, NoInputStoresNothing) {
  ASSERT_EQ(mkfifo(Path("fifo.txt").c_str(), 0666), 0);
  Put("D.DAT", Detroit);
  for (const char* input : {"fifo.txt", "/dev/null"}) {
    const PfxResult r = RunPfxTool({"c", input, "d.dat"});
    EXPECT_EQ(r.status, 1) << input;
    EXPECT_EQ(r.err, "\nInvalid Input File.\n\n\npfxtool: " + std::string(input) + ": no input\n") << input;
    EXPECT_EQ(RunPfxTool({"c", input, "new.dat"}).status, 1) << input;
  }
  EXPECT_EQ(Get("D.DAT"), Detroit);
  EXPECT_EQ(Listing(), "D.DAT fifo.txt ");
  // the same text through a pipe that delivers it is read
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], DetroitText.data(), DetroitText.size()), static_cast<ssize_t>(DetroitText.size()));
  close(p[1]);
  EXPECT_EQ(RunPfxTool({"c", "/dev/stdin", "d.dat"}, -1, p[0]).status, 0);
  close(p[0]);
}

// An input that never ends is read up to a bound no exchange text reaches.
TEST_F(PfxLinux, EndlessTextStopsAtTheBound) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    close(p[0]);
    const std::string chunk = [] { std::string s; for (int i = 0; i < 1000; ++i) s += "201 a remark\n"; return s; }();
    while (write(p[1], chunk.data(), chunk.size()) > 0) {}
    _exit(0);
  }
  close(p[1]);
  const PfxResult r = RunPfxTool({"c", "/dev/stdin", "x.dat"}, -1, p[0]);
  close(p[0]);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nInvalid Input File.\n\n\npfxtool: /dev/stdin: more than 64 MiB: no exchange text\n");
  EXPECT_EQ(Listing(), "");
}

// A text from a pipe that does end is read as any text.
TEST_F(PfxLinux, TextFromAPipe) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], DetroitText.data(), DetroitText.size()), static_cast<ssize_t>(DetroitText.size()));
  close(p[1]);
  const PfxResult r = RunPfxTool({"c", "/dev/stdin", "x.dat"}, -1, p[0]);
  close(p[0]);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Get("x.dat"), Detroit);
}

// UTF-8 at every edge, code page 437 in the data file; lengths count
// characters; a DOS-made text (code page 437 bytes) still reads.
TEST_F(PfxLinux, Utf8RoundTrips) {
  Put("m.txt", "514 Montr\u00e9al \u00c9st\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\n201\n");  // 17 characters
  PfxResult r = RunPfxTool({"c", "m.txt", "m.dat"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string city = "Montr\x82" "al \x90st\x82\x82\x82";  // the first 15, in code page 437
  EXPECT_EQ(Get("m.dat"), Dat(514, city, {201}));
  EXPECT_NE(r.out.find("City Code  : Montr\u00e9al \u00c9st\u00e9\u00e9\u00e9\n"), std::string::npos) << r.out;
  r = RunPfxTool({"p", "m.dat"});
  EXPECT_NE(r.out.find("City Code  : Montr\u00e9al \u00c9st\u00e9\u00e9\u00e9\n"), std::string::npos) << r.out;
  r = RunPfxTool({"t", "m.dat", "back.txt"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Get("back.txt"), "514 Montr\u00e9al \u00c9st\u00e9\u00e9\u00e9\n201\n");
  ASSERT_EQ(RunPfxTool({"c", "back.txt", "again.dat"}).status, 0);
  EXPECT_EQ(Get("again.dat"), Get("m.dat"));

  Put("dos.txt", "313 Montr\x82" "al\r\n325\r\n");  // as a DOS editor saved it
  ASSERT_EQ(RunPfxTool({"c", "dos.txt", "dos.dat"}).status, 0);
  EXPECT_EQ(Get("dos.dat"), Dat(313, "Montr\x82" "al", {325}));
  Put("cjk.txt", "81 \u6771\u4eac\n");  // no code page 437 form
  ASSERT_EQ(RunPfxTool({"c", "cjk.txt", "cjk.dat"}).status, 0);
  EXPECT_EQ(Get("cjk.dat"), Dat(81, "??", {}));
}

// Control bytes in a city code reach neither the terminal nor the text raw:
// they show as their glyphs, and the text reads back to the same bytes.
TEST_F(PfxLinux, ControlBytesFromDataShowAsGlyphs) {
  Put("evil.dat", Dat(313, "\x1b]0;x\x07\x1b[2J\r\n\x7f", {325}));
  PfxResult r = RunPfxTool({"p", "evil.dat"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("City Code  : \u2190]0;x\u2022\u2190[2J\u266a\u25d9\u2302\n"), std::string::npos) << r.out;
  for (char c : r.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << int(c);
  r = RunPfxTool({"t", "evil.dat", "evil.txt"});
  ASSERT_EQ(r.status, 0);
  const std::string text = Get("evil.txt");
  EXPECT_EQ(text, "313 \u2190]0;x\u2022\u2190[2J\u266a\u25d9\u2302\n325\n");
  ASSERT_EQ(RunPfxTool({"c", "evil.txt", "back.dat"}).status, 0);
  EXPECT_EQ(Get("back.dat"), Get("evil.dat"));
}

// Parallel updates of one file lose nothing: each run holds the file from
// its read to its store.
TEST_F(PfxLinux, ParallelAddsLoseNothing) {
  Put("RACE.DAT", Dat(313, "RACE", {}));
  constexpr int Runs = 60;
  std::vector<pid_t> pids;
  for (int i = 0; i < Runs; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      const PfxResult r = RunPfxTool({"a", "race.dat", std::to_string(300 + i)});
      _exit(r.status == 0 && r.out.find("1 Prefixes added.") != std::string::npos ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const PfxResult r = RunPfxTool({"p", "race.dat"});
  EXPECT_NE(r.out.find(std::to_string(Runs) + " Prefixes in area code"), std::string::npos) << r.out;
  EXPECT_EQ(Listing(), "RACE.DAT ");
}

// A new file takes the name as typed; an existing one is found whatever
// the case, and keeps its spelling.
TEST_F(PfxLinux, NamesAsTyped) {
  Put("Detroit.Txt", DetroitText);
  ASSERT_EQ(RunPfxTool({"c", "DETROIT.TXT", "MyCity.dat"}).status, 0);
  ASSERT_EQ(RunPfxTool({"a", "mycity.DAT", "201"}).status, 0);
  ASSERT_EQ(RunPfxTool({"t", "MYCITY.DAT", "Export Folder Name.txt"}).status, 0);
  EXPECT_EQ(Listing(), "Detroit.Txt Export Folder Name.txt MyCity.dat ");
  const std::string deep = "some/folder/that/is/deeper/than/twenty/characters";
  std::filesystem::create_directories(Path(deep));
  const PfxResult r = RunPfxTool({"t", "mycity.dat", deep + "/local.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(deep + "/local.txt"));
  EXPECT_NE(r.out.find("Text File  : SOME/FOLDER/THAT/IS/\n"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// A holder that never lets go (a stopped run) does not hang the next one:
// after a few seconds it gives up with its message, the file as it was.
TEST_F(PfxLinux, AHeldDataFileIsReportedNotWaitedForEver) {
  Put("HELD.DAT", Detroit);
  const int fd = open(Path("HELD.DAT").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &whole), 0);  // as a run that writes it holds it
  const PfxResult r = RunPfxTool({"a", "held.dat", "201"});
  EXPECT_EQ(RunPfxTool({"p", "held.dat"}).status, 0);  // reading needs no lock
  close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nData File in use.\n\n\npfxtool: held.dat: locked by another program\n");
  EXPECT_EQ(Get("HELD.DAT"), Detroit);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A terminal whose output is stopped (Ctrl+S) holds the text's write as
// long as it likes: an interrupt, a termination or a hang-up still ends the
// run, whether the terminal is named or is standard output.
TEST_F(PfxLinux, AStoppedTerminalHoldsOffNoSignal) {
  Put("D.DAT", Detroit);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const int keep = open(slave.c_str(), O_RDWR | O_NOCTTY);  // the terminal stays there meanwhile
  ASSERT_GE(keep, 0);
  ASSERT_EQ(write(master, "\x13", 1), 1);  // Ctrl+S
  const std::string program = std::string(NUMTRAP_BUILD_DIR) + "/pfxtool";
  for (const std::string& name : {slave, std::string("/dev/stdout")}) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      const pid_t pid = fork();
      if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(name == slave ? null : keep, 1);
        dup2(null, 2);
        execl(program.c_str(), program.c_str(), "t", "D.DAT", name.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      // in a write to the terminal, and stuck there
      const auto stuck = [&] {
        const std::string proc = "/proc/" + std::to_string(pid);
        long call = -1;
        unsigned long fd = 0;
        if (std::sscanf(ReadText(proc + "/syscall").c_str(), "%ld %lx", &call, &fd) != 2 || call != SYS_write)
          return false;
        std::error_code ec;
        return std::filesystem::read_symlink(proc + "/fd/" + std::to_string(fd), ec) == slave;
      };
      int status = 0;
      bool ended = false;
      for (int i = 0; i < 2000 && !stuck(); ++i) usleep(1000);
      EXPECT_TRUE(stuck()) << name << ": never reached the write";
      kill(pid, sig);
      for (int i = 0; i < 2000 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(1000);
      }
      if (!ended) {  // let it finish, then fail
        ASSERT_EQ(write(master, "\x11", 1), 1);
        waitpid(pid, &status, 0);
        ASSERT_EQ(write(master, "\x13", 1), 1);
      }
      EXPECT_TRUE(ended) << name << ": signal " << sig << " held off";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << name << ": signal " << sig << ", status " << status;
    }
  }
  close(keep);
  close(master);
}

// One who may only read the data file holds it up in no way: neither flock
// nor a lock of a file opened for reading stops a run that writes it.
TEST_F(PfxLinux, AReaderCannotHoldUpTheDataFile) {
  Put("READ.DAT", Detroit);
  const int fd = open(Path("READ.DAT").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  EXPECT_NE(fcntl(fd, F_OFD_SETLK, &whole), 0) << "a write lock needs the file open for writing";
  const PfxResult added = RunPfxTool({"a", "read.dat", "201"});
  const PfxResult removed = RunPfxTool({"r", "read.dat", "201"});
  close(fd);
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(Get("READ.DAT"), Detroit);
}

}  // namespace
