#include "tests/e2e/faults/Pane.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace faults {
namespace {

std::atomic<int> counter{0};

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> rows;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

std::string BuildDir() {
  const char* b = std::getenv("NUMTRAP_BUILD_DIR");
  return b ? b : NUMTRAP_BUILD_DIR;
}

std::string RunCommand(const std::vector<std::string>& argv, int* status) {
  int fds[2];
  // close-on-exec: a tmux server started here must not hold the pipe open
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", 0, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  close(fds[0]);
  int st = -1;
  if (rc == 0) waitpid(pid, &st, 0);
  if (status) *status = st;
  return out;
}

bool WaitUntil(const std::function<bool()>& cond, int limitMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// ---- Pane

Pane::Pane(int rows, int cols)
    : socket_("ntfault-" + std::to_string(getpid()) + "-" + std::to_string(counter++)),
      rows_(rows), cols_(cols) {
  conf_ = "/tmp/" + socket_ + ".conf";
  WriteFile(conf_, "set -g status off\nset -g remain-on-exit on\nset -s escape-time 0\n"
                   "set -g default-terminal screen\nset -g history-limit 100\n");
}

Pane::~Pane() {
  RunCommand(Tm({"kill-server"}));
  std::remove(conf_.c_str());
}

std::vector<std::string> Pane::Tm(std::vector<std::string> args) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", conf_};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::string Pane::TmOut(std::vector<std::string> args) const { return RunCommand(Tm(std::move(args))); }
std::string Pane::Format(const std::string& f) const { return Trim(TmOut({"display", "-p", "-t", ":", f})); }

void Pane::StartNumtrap(const std::string& dir, const std::string& args) {
  const std::string command =
      "stty -g >STTY.BEFORE; env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= HOME='" + dir + "' '" +
      BuildDir() + "/numtrap' " + args + "; echo $? >EXIT.PART; stty -g >STTY.AFTER; mv EXIT.PART EXIT; exec sleep 600";
  TmOut({"new-session", "-d", "-x", std::to_string(cols_), "-y", std::to_string(rows_), "-c", dir,
         command});
  WaitUntil([&] { return Format("#{pane_height}") == std::to_string(rows_); });
}

void Pane::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys", "-t", ":"};
  args.insert(args.end(), keys.begin(), keys.end());
  TmOut(args);
}

void Pane::Type(const std::string& text) const { TmOut({"send-keys", "-t", ":", "-l", text}); }

void Pane::Bytes(const std::string& bytes) const {
  std::vector<std::string> args = {"send-keys", "-t", ":", "-H"};
  char hex[4];
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.push_back(hex);
  }
  TmOut(args);
}

void Pane::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  TmOut({"resize-window", "-t", ":", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  // keys sent before tmux has resized the pane may be lost
  WaitUntil([&] { return Format("#{pane_width}x#{pane_height}") == std::to_string(cols) + "x" + std::to_string(rows); });
}

void Pane::PipeTo(const std::string& path) const {
  TmOut({"pipe-pane", "-t", ":", "-O", "cat >'" + path + "'"});
}
void Pane::StopPipe() const { TmOut({"pipe-pane", "-t", ":"}); }

std::vector<std::string> Pane::Screen() const {
  auto rows = Lines(TmOut({"capture-pane", "-p", "-t", ":"}));
  rows.resize(std::size_t(rows_));
  return rows;
}

std::string Pane::Row(int row) const { return Screen()[std::size_t(row - 1)]; }

bool Pane::Shows(const std::string& text) const {
  for (const std::string& r : Screen())
    if (r.find(text) != std::string::npos) return true;
  return false;
}

bool Pane::WaitFor(const std::string& text, int limitMs) const {
  return WaitUntil([&] { return Shows(text); }, limitMs);
}

bool Pane::Dead() const { return Format("#{pane_dead}") == "1"; }
pid_t Pane::PanePid() const { return pid_t(std::atol(Format("#{pane_pid}").c_str())); }

std::string Pane::Dump() const {
  std::string s = "screen:\n";
  for (const std::string& r : Screen()) s += "|" + r + "\n";
  return s;
}

// ---- FaultTest

FaultTest::FaultTest() {
  char tmpl[] = "/tmp/numtrap-fault-XXXXXX";
  dir = mkdtemp(tmpl);
  const std::string build = BuildDir();
  WriteFile(Path("NUMTRAP.DAT"), ReadFile(build + "/NUMTRAP.DAT"));
  WriteFile(Path("DETROIT.DAT"), ReadFile(build + "/DETROIT.DAT"));
  WriteFile(Path("NUMBERS.TXT"), ReadFile(std::string(NUMTRAP_SOURCE_DIR) + "/data/NUMBERS.TXT"));
}

FaultTest::~FaultTest() {
  pane.reset();
  RunCommand({"rm", "-rf", dir});
}

void FaultTest::Load(const std::string& args, int rows, int cols) {
  pane = std::make_unique<Pane>(rows, cols);
  pane->StartNumtrap(dir, args);
  ASSERT_TRUE(pane->WaitFor("Control-LeftShift-A to activate.")) << pane->Dump();
  ASSERT_TRUE(WaitPrompt()) << pane->Dump();
}

bool FaultTest::WaitPrompt() const {
  return WaitUntil([&] {
    auto s = pane->Screen();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
      if (!it->empty()) return *it == "$";
    return false;
  });
}

void FaultTest::ShowNumbers() {
  pane->Shell("clear; cat NUMBERS.TXT");
  ASSERT_TRUE(pane->WaitFor("use your default area code.")) << pane->Dump();
  ASSERT_TRUE(WaitPrompt()) << pane->Dump();
}

bool FaultTest::BarUp() const {
  return pane->Row(pane->Rows()).find("Num Trap 2.00") != std::string::npos;
}

void FaultTest::PopUp() {
  pane->Bytes(HotKey);
  ASSERT_TRUE(WaitUntil([&] { return BarUp(); })) << pane->Dump();
}

void FaultTest::Close() {
  pane->Keys({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return !BarUp(); })) << pane->Dump();
}

bool FaultTest::WaitExited() {
  return WaitUntil([&] { return FileSize(Path("EXIT")) > 0; });
}

::testing::AssertionResult FaultTest::TerminalRestored() const {
  const std::string before = ReadFile(Path("STTY.BEFORE")), after = ReadFile(Path("STTY.AFTER"));
  if (before != after) return ::testing::AssertionFailure() << "stty before " << before << " after " << after;
  const std::string flags = pane->Format("#{alternate_on}#{cursor_flag}#{insert_flag}#{keypad_cursor_flag}");
  if (flags != "0100")
    return ::testing::AssertionFailure() << "alternate, cursor, insert, keypad flags " << flags;
  return ::testing::AssertionSuccess();
}

pid_t FaultTest::HostPid() const {
  std::string kids = ReadFile("/proc/" + std::to_string(pane->PanePid()) + "/task/" +
                              std::to_string(pane->PanePid()) + "/children");
  return pid_t(std::atol(kids.c_str()));
}

pid_t FaultTest::ShellPid() {
  pane->Shell("echo SHELL-PID=$$.");
  pid_t pid = 0;
  WaitUntil([&] {
    for (const std::string& r : pane->Screen()) {
      std::size_t at = r.find("SHELL-PID=");
      if (at != std::string::npos && r.find('.', at) != std::string::npos && r.find("$$") == std::string::npos)
        pid = pid_t(std::atol(r.c_str() + at + 10));
    }
    return pid > 0;
  });
  return pid;
}

std::vector<std::string> FaultTest::LogLines(const std::string& name) const {
  std::vector<std::string> lines;
  std::string text = ReadFile(Path(name));
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace faults
