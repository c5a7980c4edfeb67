/*
 * Runs batch files in a DOSBox process and reads back the files they leave. SetUp creates root_
 * with the drive folder and a home folder, and the other methods rely on these paths. Put and
 * Install fill the drive, Run writes RUN.BAT and the configuration and waits for the process to
 * end, and Get is the base of the methods that read snapshots, logs and error levels.
 */
#include "tests/realdos/DosBox.h"

#include "tests/support/Programs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr int RunSeconds = 40;

// RUN.BAT is started with call so that control comes back to the exit line; without it DOSBox
// would stay open until the time limit.
std::string Conf(const fs::path& drive, const std::string& machine) {
  return "[sdl]\noutput=surface\n[dosbox]\nmachine=" + machine +
         "\nmemsize=4\n[render]\nframeskip=0\n[cpu]\ncore=normal\ncycles=max\n"
         "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\n[sblaster]\nsbtype=none\n"
         "[gus]\ngus=false\n[midi]\nmpu401=none\n[serial]\nserial1=disabled\nserial2=disabled\n"
         "[dos]\nems=false\nxms=false\n"
         "[autoexec]\nmount c " + drive.string() + "\nc:\ncall RUN.BAT\nexit\n";
}

}  // namespace

void DosBoxTest::SetUp() {
  // A missing DOSBox fails the test, while a missing DOS build only skips it. Either way root_
  // stays empty, which TearDown checks.
  ASSERT_FALSE(support::FindProgram("dosbox").empty());
  if (!fs::exists(fs::path(NUMTRAP_DOS_DIR) / "NUMTRAP.COM"))
    GTEST_SKIP() << "no DOS build in " NUMTRAP_DOS_DIR " (g++-multilib missing): DOS tests skipped";
  char templ[] = "/tmp/numtrap-dos-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  root_ = templ;
  drive_ = root_ / "c";
  fs::create_directories(drive_);
  fs::create_directories(root_ / "home");
}

void DosBoxTest::TearDown() {
  std::error_code ec;
  // After a failure the folder stays for inspection. The error_code form keeps a failed removal
  // from throwing.
  if (!root_.empty() && !HasFailure()) fs::remove_all(root_, ec);
  if (HasFailure()) std::cerr << "DOS drive kept in " << drive_ << "\n";
}

void DosBoxTest::Put(const std::string& name, const std::string& bytes) const {
  std::ofstream out(drive_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string DosBoxTest::Get(const std::string& name) const {
  // A file that does not exist reads as an empty string, so callers that must tell the two apart
  // use Has.
  std::ifstream in(drive_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DosBoxTest::Has(const std::string& name) const { return fs::exists(drive_ / name); }

void DosBoxTest::Install(const std::string& name) const {
  // The DOS build is searched first, so its file wins if both folders have the name.
  for (const fs::path& dir : {fs::path(NUMTRAP_DOS_DIR), fs::path(NUMTRAP_BUILD_DIR)}) {
    if (!fs::exists(dir / name)) continue;
    fs::copy_file(dir / name, drive_ / name, fs::copy_options::overwrite_existing);
    return;
  }
  ADD_FAILURE() << "no " << name << " in the builds";
}

bool DosBoxTest::Run(const std::string& batch, const std::string& machine) {
  Put("RUN.BAT", batch);
  {
    // The inner block closes the file, so its text is on disk before DOSBox reads it.
    std::ofstream conf(root_ / "dosbox.conf");
    conf << Conf(drive_, machine);
  }
  const std::string dosbox = support::FindProgram("dosbox");
  if (dosbox.empty()) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    // Set after the fork, so the test process keeps its own environment. The dummy drivers let
    // DOSBox run without a display or sound device.
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string conf = (root_ / "dosbox.conf").string();
    const std::string seconds = std::to_string(RunSeconds);
    freopen("/dev/null", "w", stdout);
    freopen((root_ / "dosbox.err").c_str(), "w", stderr);
    // timeout ends DOSBox after RunSeconds and kills it 5 seconds later if it is still there. It
    // then exits with a nonzero status, which makes Run return false.
    execl("/usr/bin/timeout", "timeout", "-k", "5", seconds.c_str(), dosbox.c_str(), "-conf",
          conf.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves out the exit handlers and buffered output
    // inherited from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// DOSBox makes the file of a redirection even when IF skips the command:
// what the file holds tells.
std::string DosBoxTest::KeepErrorLevel(const std::string& file) {
  // "if errorlevel n" holds for n and above, so level 2 writes both digits and level 1 only the
  // first.
  return "if errorlevel 1 echo 1 >> " + file + "\r\nif errorlevel 2 echo 2 >> " + file;
}

int DosBoxTest::ErrorLevel(const std::string& file) const {
  const std::string text = Get(file);
  // 2 is looked for first because its file also holds a 1. Levels above 2 read as 2.
  return text.find('2') != std::string::npos ? 2 : text.find('1') != std::string::npos ? 1 : 0;
}

Snapshot DosBoxTest::Snap(const std::string& prefix, int n) const {
  // Twelve bytes hold any int with its sign and the final zero. Snapshot 7 of prefix "A" is
  // A007.SNP.
  char number[12];
  std::snprintf(number, sizeof number, "%03d", n);
  return ParseSnapshot(Get(prefix + number + ".SNP"));
}

// Counting stops at the first gap: with 001, 002 and 004 present the result is 2.
int DosBoxTest::SnapCount(const std::string& prefix) const {
  int n = 0;
  char number[12];
  for (;; ++n) {
    std::snprintf(number, sizeof number, "%03d", n + 1);
    if (!Has(prefix + number + ".SNP")) return n;
  }
}

std::vector<std::string> DosBoxTest::DriverLog(const std::string& prefix) const {
  std::vector<std::string> lines;
  std::string text = Get(prefix + ".LOG"), line;
  for (char c : text) {
    if (c == '\r') continue;
    // A line is added when its LF arrives, so text after the last LF is not returned.
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

std::string DosLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}
