/*
 * Starts an Xvfb server and an xterm on it, types into the xterm with short-lived xdotool
 * processes and reads its screen back through files. The server object has to be up before the
 * terminal is built and has to outlive it, since the terminal keeps only a reference to it for the
 * display name and the pixels. A failed start shows as an empty display or window string, so
 * callers check Up and Ready first. Text comes from a print file that a key chord makes xterm
 * write, and the row lookups and text waits all go through it; pixels come from the server's frame
 * buffer file.
 */
#include "tests/e2e/xterm/Xterm.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/e2e/Tmux.h"
#include "tests/support/Programs.h"

extern char** environ;

namespace e2e {
namespace {

// Bounds more than process starts: Text also waits this long for a printed screen.
constexpr int StartLimitMs = 20000;
constexpr int EndLimitMs = 5000;
// Must agree with the 80x25 geometry given to xterm: Text takes a print as complete only once it
// has this many lines.
constexpr int PrintRows = 25;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The environment with DISPLAY set to display (when given).
std::vector<std::string> EnvWithDisplay(const std::string& display) {
  std::vector<std::string> env;
  // An inherited DISPLAY is dropped even when none is given, so a child never reaches the display
  // the tests were started from.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  return env;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn has returned. The closing null is what ends an argv or envp array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Starts argv with the environment env; stdout and stderr to logPath (or
// nowhere), fd 3 from passFd when given.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& logPath,
            int passFd = -1) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  const char* log = logPath.empty() ? "/dev/null" : logPath.c_str();
  posix_spawn_file_actions_addopen(&fa, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Has to follow the open of descriptor 1: file actions run in the order they were added, and
  // stderr is to share the log.
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  // The pipe ends are close-on-exec; the copy at 3 is what the child keeps.
  if (passFd >= 0) posix_spawn_file_actions_adddup2(&fa, passFd, 3);
  // its own process group: ending it never reaches the test
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  auto args = Pointers(argv);
  auto envp = Pointers(env);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &fa, &attr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  return pid;
}

// Standard output of a short command, given up after limitMs.
std::string Capture(std::vector<std::string> argv, std::vector<std::string> env, int limitMs = 10000) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto args = Pointers(argv);
  auto envp = Pointers(env);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // With our own write end still open, read would not report end of file when the command
  // finishes.
  close(fds[1]);
  std::string out;
  const std::int64_t deadline = NowMs() + limitMs;
  char buf[4096];
  // The time left is worked out anew each round, so output arriving in small pieces cannot stretch
  // the limit. A poll that times out or is interrupted just goes round again.
  for (std::int64_t left; rc == 0 && (left = deadline - NowMs()) > 0;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, std::size_t(n));
  }
  close(fds[0]);
  if (rc == 0) {
    if (waitpid(pid, nullptr, WNOHANG) != pid) {
      WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, limitMs);
      // Signal 0 only tests whether the id still exists. Once the wait above has reaped the child
      // this fails and no kill is sent; a child that outlasted the limit is killed and reaped
      // here.
      if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  return out;
}

// SIGTERM, a bounded wait, then SIGKILL: a child of ours, by its id.
void EndChild(pid_t pid) {
  // Spawn gives -1 on failure, and kill with -1 would signal every process we are allowed to
  // signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, EndLimitMs)) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string MakeDir(const char* what) {
  std::string tmpl = std::string("/tmp/numtrap-") + what + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so tmpl then holds the real path. Empty
  // means the directory could not be made.
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Reads a big-endian 32-bit word, or 0 when it would run past the end. The cast through uint8_t
// keeps a byte such as 0xFF from being sign-extended over the higher bytes.
std::uint32_t Big32(const std::string& s, std::size_t at) {
  if (at + 4 > s.size()) return 0;
  auto b = [&](std::size_t i) { return std::uint32_t(std::uint8_t(s[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::string First(const std::string& lines) { return lines.substr(0, lines.find('\n')); }

}  // namespace

XServer::XServer() {
  const std::string xvfb = support::FindProgram("Xvfb");
  dir_ = MakeDir("xvfb");
  if (xvfb.empty() || dir_.empty()) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // 640x400 holds the 80x25 xterm; -fbdir puts the screen into a file
  pid_ = Spawn({xvfb, "-displayfd", "3", "-screen", "0", "640x400x24", "-fbdir", dir_, "-nolisten",
                "tcp", "-noreset"},
               EnvWithDisplay(""), dir_ + "/xvfb.log", fds[1]);
  // If the server dies early, its end of the pipe closes too and the read below returns 0 instead
  // of waiting out the limit.
  close(fds[1]);
  std::string number;
  const std::int64_t deadline = NowMs() + StartLimitMs;
  char buf[32];
  // Reads up to the newline, since a read may bring only part of the number. "12\n" gives display
  // ":12".
  for (std::int64_t left; pid_ > 0 && number.find('\n') == std::string::npos &&
                          (left = deadline - NowMs()) > 0;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, std::size_t(n));
  }
  close(fds[0]);
  if (number.find('\n') != std::string::npos) display_ = ":" + First(number);
}

XServer::~XServer() {
  // The server goes first, as it keeps its screen file and log in this directory.
  EndChild(pid_);
  if (!dir_.empty()) RunProgram({"rm", "-rf", dir_});
}

std::vector<std::uint8_t> XServer::Pixels() const {
  // an XWD image: its header, the colour map, then the pixels
  const std::string f = ReadFile(dir_ + "/Xvfb_screen0");
  // Word 0 is the header's size and word 19 the number of colour entries, 12 bytes each: a
  // 160-byte header and 256 colours put the pixels at 160 + 3072 = 3232. A missing file reads as 0
  // for both, and the check below returns no pixels.
  const std::size_t start = std::size_t(Big32(f, 0)) + std::size_t(Big32(f, 19 * 4)) * 12;
  if (start >= f.size()) return {};
  return std::vector<std::uint8_t>(f.begin() + long(start), f.end());
}

std::string PixelDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return "screenshots of different sizes or none";
  constexpr std::size_t BytesPerPixel = 4, Width = 640;
  std::size_t differ = 0, first = 0;
  // The counter moves only on a differing pixel, so first is set once. Pixel 1290 is reported as
  // 10,2: 1290 % 640 and 1290 / 640.
  for (std::size_t i = 0; i < a.size(); i += BytesPerPixel)
    if (std::memcmp(&a[i], &b[i], BytesPerPixel) != 0 && differ++ == 0) first = i / BytesPerPixel;
  if (differ == 0) return "";
  return std::to_string(differ) + " pixels differ, the first at " + std::to_string(first % Width) +
         "," + std::to_string(first / Width);
}

Xterm::Xterm(const XServer& x, const std::string& dir, const std::string& command,
             const std::vector<std::string>& resources)
    : x_(x) {
  const std::string xterm = support::FindProgram("xterm");
  const std::string printDir = MakeDir("xterm-print");
  if (!x.Up() || xterm.empty() || support::FindProgram("xdotool").empty() || printDir.empty()) return;
  printPrefix_ = printDir + "/screen";
  std::vector<std::string> argv = {
      xterm, "-fn", "fixed", "-geometry", "80x25+0+0",
      "-xrm", "XTerm*printFileImmediate: " + printPrefix_,
      "-xrm", "XTerm*printAttributes: 0",
      "-xrm", "XTerm*VT100.translations: #override Ctrl Alt <Key>p: print-immediate()"};
  for (const std::string& r : resources) {
    argv.push_back("-xrm");
    argv.push_back(r);
  }
  // Comes after all the resources, because xterm takes everything behind -e as the command to run.
  argv.insert(argv.end(), {"-e", "/bin/sh", "-c", "cd '" + dir + "' && " + command});
  pid_ = Spawn(argv, EnvWithDisplay(x.Display()), printDir + "/xterm.log");
  if (pid_ <= 0) return;
  std::string window;
  // The window appears some time after the process starts, so the search is repeated until it
  // prints an id; the first line is used if there are several.
  WaitUntil([&] {
    window = First(Capture({"xdotool", "search", "--pid", std::to_string(pid_)}, EnvWithDisplay(x.Display())));
    return !window.empty();
  }, StartLimitMs);
  if (window.empty()) return;
  // no window manager: the focus is given to the window itself
  const bool focused = WaitUntil([&] {
    Capture({"xdotool", "windowfocus", window}, EnvWithDisplay(x.Display()));
    return First(Capture({"xdotool", "getwindowfocus"}, EnvWithDisplay(x.Display()))) == window;
  }, StartLimitMs);
  // Set only once the focus is confirmed. Keys are sent without naming a window and so go to
  // whichever has the focus.
  if (focused) window_ = window;
}

Xterm::~Xterm() {
  EndChild(pid_);
  if (!printPrefix_.empty())
    RunProgram({"rm", "-rf", printPrefix_.substr(0, printPrefix_.rfind('/'))});
}

void Xterm::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  Capture(argv, EnvWithDisplay(x_.Display()));
}

void Xterm::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"key", "--clearmodifiers", "--delay", "30"};
  args.insert(args.end(), keys.begin(), keys.end());
  Xdotool(args);
}

void Xterm::Type(const std::string& text) const { Xdotool({"type", "--delay", "20", text}); }

std::vector<std::string> Xterm::Text() const {
  if (!Ready()) return {};
  const std::string dir = printPrefix_.substr(0, printPrefix_.rfind('/'));
  const std::string stem = printPrefix_.substr(dir.size() + 1);
  auto prints = [&] {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
      // Matches by prefix because xterm adds its own suffix to the file name. The log in the same
      // directory starts with "xterm", not "screen", and is left alone.
      while (dirent* e = readdir(d))
        if (std::strncmp(e->d_name, stem.c_str(), stem.size()) == 0) names.push_back(dir + "/" + e->d_name);
      closedir(d);
    }
    return names;
  };
  // Old prints go before the chord is sent, so that a file found afterwards shows the present
  // screen.
  for (const std::string& old : prints()) std::remove(old.c_str());
  Keys({"ctrl+alt+p"});
  std::string text;
  WaitUntil([&] {
    for (const std::string& name : prints()) {
      text = ReadFile(name);
      std::size_t lines = 0;
      for (char c : text) lines += c == '\n';
      // A file with fewer lines may still be being written; it is read again on the next poll.
      if (lines >= PrintRows) return true;
    }
    return false;
  }, StartLimitMs);
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string line; rows.size() < PrintRows && std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

std::string Xterm::Row(int row) const {
  auto rows = Text();
  return row >= 1 && row <= int(rows.size()) ? rows[std::size_t(row - 1)] : "";
}

int Xterm::RowOf(const std::string& text) const {
  auto rows = Text();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].find(text) != std::string::npos) return int(i + 1);
  return 0;
}

bool Xterm::WaitFor(const std::string& text) const {
  // Each poll prints the screen afresh, key chord included, so this costs far more than a look at
  // the pixels.
  return WaitUntil([&] { return RowOf(text) != 0; });
}

bool Xterm::WaitForRow(int row, const std::string& text) const {
  return WaitUntil([&] { return Row(row).find(text) != std::string::npos; });
}

bool Xterm::WaitGone(const std::string& text) const {
  return WaitUntil([&] { return RowOf(text) == 0; });
}

std::string Xterm::Dump() const {
  std::string out = "xterm screen:\n";
  for (const std::string& r : Text()) out += "|" + r + "\n";
  return out;
}

std::vector<std::uint8_t> Xterm::StillPixels() const {
  std::vector<std::uint8_t> last = x_.Pixels(), now;
  // Compares each shot with the one before, not with the first, so a screen that changes and then
  // settles is accepted. At the time limit the latest shot is returned as it is.
  WaitUntil([&] {
    now = x_.Pixels();
    if (now == last) return true;
    last = now;
    return false;
  });
  return now;
}

std::string Xterm::WaitPixels(const std::vector<std::uint8_t>& want) const {
  if (WaitUntil([&] { return x_.Pixels() == want; })) return "";
  return PixelDifference(want, x_.Pixels());
}

}  // namespace e2e
