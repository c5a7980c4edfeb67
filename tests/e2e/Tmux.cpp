/*
 * Drives a private tmux server by running the tmux program once per action, and turns what it
 * prints into rows, cells and attributes for tests to check. Arguments for tmux pass through Tm,
 * which adds the socket and configuration, and then through RunProgram, which spawns the process
 * and collects its output. The Tmux constructor only writes the configuration, so Start or
 * StartNumtrap has to come before keys or captures. Waiting means polling: the condition takes a
 * fresh capture or reply each time. The functions at the end read the colour sequences that
 * ScreenWithColours keeps.
 */
#include "tests/e2e/Tmux.h"

#include "tests/support/Programs.h"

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

namespace e2e {
namespace {

std::atomic<int> counter{0};

// The process id keeps test programs running side by side apart, the counter keeps names within
// one process apart: "tmux" in process 1234 gives nttmux-1234-0 first.
std::string Unique(const char* what) {
  return std::string("nt") + what + "-" + std::to_string(getpid()) + "-" +
         std::to_string(counter++);
}

// The newline that ends the last line adds no empty row, and empty input gives no rows at all.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> rows;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line)) rows.push_back(line);
  return rows;
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// Where tmux puts a -L socket: $TMUX_TMPDIR (else /tmp), tmux-UID/NAME.
std::string DefaultSocketPath(const std::string& name) {
  const char* tmp = std::getenv("TMUX_TMPDIR");
  // An empty TMUX_TMPDIR counts as unset.
  std::string dir = tmp && *tmp ? tmp : "/tmp";
  return dir + "/tmux-" + std::to_string(getuid()) + "/" + name;
}

}  // namespace

std::string BuildDir() {
  const char* b = std::getenv("NUMTRAP_BUILD_DIR");
  return b ? b : NUMTRAP_BUILD_DIR;
}

// The status handed back is the raw value from waitpid, to be taken apart with WIFEXITED and
// WEXITSTATUS. It is -1 when the program could not be spawned.
std::string RunProgram(const std::vector<std::string>& argv, int* status) {
  int fds[2];
  // close-on-exec: a tmux server started here must not hold the pipe open
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The copy made by dup2 does not inherit close-on-exec, so the child keeps its standard output
  // while both original pipe ends close at exec.
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  // With /dev/null as input, the program cannot take keys from the terminal the tests run in.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", 0, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent has to drop its own write end before reading, or the loop below would never see the
  // end of the file.
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  close(fds[0]);
  int st = -1;
  // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
  // otherwise block on its write and never exit.
  if (rc == 0) waitpid(pid, &st, 0);
  if (status) *status = st;
  return out;
}

// The condition is tested before the clock, so it runs at least once even with a limit of 0. The
// limit is looked at only between calls, so a slow condition can overrun it.
bool WaitUntil(const std::function<bool()>& cond, int limitMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

Workspace::Workspace() {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/numtrap-e2e-XXXXXX";
  dir_ = mkdtemp(tmpl);
  const std::string build = BuildDir();
  WriteFile(Path("NUMTRAP.DAT"), ReadFile(build + "/NUMTRAP.DAT"));
  WriteFile(Path("DETROIT.DAT"), ReadFile(build + "/DETROIT.DAT"));
  WriteFile(Path("SCREEN.TXT"), ReadFile(std::string(NUMTRAP_SOURCE_DIR) + "/data/SCREEN.TXT"));
}

Workspace::~Workspace() { RunProgram({"rm", "-rf", dir_}); }

std::string Workspace::Read(const std::string& name) const { return ReadFile(Path(name)); }

void Workspace::Write(const std::string& name, const std::string& text) const {
  WriteFile(Path(name), text);
}

Tmux::Tmux(int rows, int cols, bool extendedKeys, const std::string& moreConf)
    : socket_(Unique("tmux")), rows_(rows), cols_(cols) {
  support::FindProgram("tmux");
  conf_ = "/tmp/" + socket_ + ".conf";
  // remain-on-exit keeps the pane after its command ends, which Dead, DeadStatus and a last
  // capture depend on. With the status line off, all rows belong to the pane. moreConf comes last,
  // so it can override the settings before it.
  WriteFile(conf_, std::string("set -g status off\nset -g remain-on-exit on\nset -s escape-time 0\n"
                               "set -g default-terminal screen\nset -g history-limit 100\n") +
                       "set -s extended-keys " + (extendedKeys ? "on" : "off") + "\n" + moreConf);
}

Tmux::~Tmux() {
  // tmux leaves its socket file behind when killed
  std::string socketPath = Trim(TmOut({"display", "-p", "#{socket_path}"}));
  // The path had to be asked for first, since no server is left to answer after this.
  TmOut({"kill-server"});
  if (socketPath.empty()) socketPath = DefaultSocketPath(socket_);  // the server had gone
  std::remove(socketPath.c_str());
  std::remove(conf_.c_str());
}

std::vector<std::string> Tmux::Tm(std::vector<std::string> args) const {
  std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", conf_};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::string Tmux::TmOut(std::vector<std::string> args) const { return RunProgram(Tm(std::move(args))); }
std::string Tmux::Format(const std::string& f) const { return Trim(TmOut({"display", "-p", "-t", ":", f})); }

void Tmux::Start(const std::string& dir, const std::string& command) {
  TmOut({"new-session", "-d", "-x", std::to_string(cols_), "-y", std::to_string(rows_), "-c", dir,
         command});
  // the pane has its size once the server answers
  WaitUntil([&] { return Format("#{pane_height}") == std::to_string(rows_); });
}

void Tmux::StartNumtrap(const Workspace& ws, const std::string& args, const std::string& extraEnv) {
  // extraEnv stands after the fixed assignments, so a variable set in both takes its value from
  // extraEnv.
  Start(ws.Dir(), "env -u NUMTRAP_SOCKET SHELL=/bin/sh PS1='$ ' ENV= HOME=" + ws.Dir() + " " +
                      extraEnv + " " + BuildDir() + "/numtrap " + args);
}

void Tmux::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args = {"send-keys", "-t", ":"};
  args.insert(args.end(), keys.begin(), keys.end());
  TmOut(args);
}

// With -l tmux looks up no key names: "Enter" is typed as five letters, where Keys would press the
// key.
void Tmux::Type(const std::string& text) const { TmOut({"send-keys", "-t", ":", "-l", text}); }

void Tmux::Bytes(const std::string& bytes) const {
  std::vector<std::string> args = {"send-keys", "-t", ":", "-H"};
  char hex[4];
  // Each byte becomes an argument of its own, so Esc and "[" go out as 1b and 5b. The loop
  // variable must be unsigned: a negative char would be widened to ffffff80 and cut to "fff" by
  // the buffer.
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.push_back(hex);
  }
  TmOut(args);
}

void Tmux::Resize(int rows, int cols) {
  // Screen pads its result to rows_, so the new size has to be stored for later captures to have
  // the right number of rows.
  rows_ = rows;
  cols_ = cols;
  TmOut({"resize-window", "-t", ":", "-x", std::to_string(cols), "-y", std::to_string(rows)});
  WaitUntil([&] { return Format("#{pane_width}x#{pane_height}") == std::to_string(cols) + "x" + std::to_string(rows); });
}

void Tmux::PipeTo(const std::string& path) const {
  // The path stands in single quotes for the shell, so it must not contain one itself.
  TmOut({"pipe-pane", "-t", ":", "-O", "cat >'" + path + "'"});
}
// pipe-pane without a command closes the pipe that is open.
void Tmux::StopPipe() const { TmOut({"pipe-pane", "-t", ":"}); }

std::vector<std::string> Tmux::Screen() const {
  auto rows = Lines(TmOut({"capture-pane", "-p", "-t", ":"}));
  // Always rows_ entries, even when the capture came back short or empty, so that Row can index
  // any row from 1 to rows_.
  rows.resize(std::size_t(rows_));
  return rows;
}

std::vector<std::string> Tmux::ScreenWithColours() const {
  // -N keeps trailing spaces, so coloured blanks at the end of a row still yield cells.
  auto rows = Lines(TmOut({"capture-pane", "-p", "-e", "-N", "-t", ":"}));
  rows.resize(std::size_t(rows_));
  return rows;
}

std::string Tmux::Row(int row) const { return Screen()[std::size_t(row - 1)]; }
std::string Tmux::RowWithColours(int row) const {
  return ScreenWithColours()[std::size_t(row - 1)];
}

// The search is row by row: text that wraps onto the next row is not found.
bool Tmux::Shows(const std::string& text) const {
  for (const std::string& r : Screen())
    if (r.find(text) != std::string::npos) return true;
  return false;
}

int Tmux::RowOf(const std::string& text) const {
  auto s = Screen();
  for (std::size_t r = 0; r < s.size(); ++r)
    if (s[r].find(text) != std::string::npos) return int(r) + 1;
  return 0;
}

bool Tmux::WaitFor(const std::string& text, int limitMs) const {
  return WaitUntil([&] { return Shows(text); }, limitMs);
}

bool Tmux::WaitForRow(int row, const std::string& text, int limitMs) const {
  return WaitUntil([&] { return Row(row).find(text) != std::string::npos; }, limitMs);
}

// Also true at once when the text has not appeared yet, so wait for it to show before waiting for
// it to go.
bool Tmux::WaitGone(const std::string& text, int limitMs) const {
  return WaitUntil([&] { return !Shows(text); }, limitMs);
}

std::string Tmux::Cursor() const { return Format("#{cursor_x},#{cursor_y}"); }
bool Tmux::Dead() const { return Format("#{pane_dead}") == "1"; }
bool Tmux::Bell() const { return Format("#{window_bell_flag}") == "1"; }
// An empty reply turns into 0, so a 0 means success only when Dead holds.
int Tmux::DeadStatus() const { return std::atoi(Format("#{pane_dead_status}").c_str()); }

std::string Tmux::Dump() const {
  std::string s = "screen:\n";
  for (const std::string& r : Screen()) s += "|" + r + "\n";
  return s;
}

std::string Sgr(int attr) {
  // PC colours have blue in bit 0 and red in bit 2, ANSI the other way round, so the two bits swap
  // and green stays. Attribute 0x1E: foreground 14 is bright plus 6, which maps to 3 and gives 93;
  // background 1 maps to 4 and gives 44.
  auto ansi = [](int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); };
  int fg = attr & 15, bg = (attr >> 4) & 7;
  int fgCode = (fg & 8 ? 90 : 30) + ansi(fg & 7);
  int bgCode = (attr & 0x80 ? 100 : 40) + ansi(bg);
  return "\x1b[" + std::to_string(fgCode) + "m\x1b[" + std::to_string(bgCode) + "m";
}

}  // namespace e2e

namespace e2e {

// The pen is both input and output: it starts with the colours left by the row before and ends
// with those for the next.
std::vector<ScreenCell> ParseRow(const std::string& s, ScreenCell& pen) {
  std::vector<ScreenCell> cells;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t end = s.find('m', i);
      if (end == std::string::npos) break;
      std::vector<int> p;
      std::string body = s.substr(i + 2, end - i - 2);
      std::istringstream in(body);
      std::string part;
      while (std::getline(in, part, ';')) p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
      // A sequence without parameters, "\x1b[m", means reset, the same as 0.
      if (p.empty()) p.push_back(0);
      for (std::size_t k = 0; k < p.size(); ++k) {
        int v = p[k];
        if (v == 0) pen = ScreenCell{};
        else if (v == 1) pen.bold = true;
        else if (v == 4) pen.underline = true;
        else if (v == 7) pen.reverse = true;
        else if (v == 22) pen.bold = false;
        else if (v == 24) pen.underline = false;
        else if (v == 27) pen.reverse = false;
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) pen.fg = v;
        else if (v == 39) pen.fg = -1;
        else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) pen.bg = v;
        else if (v == 49) pen.bg = -1;
        else if ((v == 38 || v == 48) && k + 1 < p.size()) {
          (v == 38 ? pen.fg : pen.bg) = 1000;  // a colour outside the 16
          // Skips the colour's own parameters, two for 5;n and four for 2;r;g;b, so they are not
          // read as attributes. In 38;5;208;1 the next value read is the 1, which sets bold.
          k += p[k + 1] == 5 ? 2 : 4;
        }
      }
      i = end + 1;
      continue;
    }
    // The lead byte gives the length of the UTF-8 character, so a cell holds a whole character and
    // columns are not counted in bytes.
    std::size_t len = 1;
    auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0xF0) len = 4;
    else if (b >= 0xE0) len = 3;
    else if (b >= 0xC0) len = 2;
    ScreenCell c = pen;
    c.ch = s.substr(i, len);
    cells.push_back(c);
    i += len;
  }
  return cells;
}

// The inverse of Sgr: 93 on 44 gives 0x1E again. When only one colour is the default, it counts as
// 7 for the foreground or 0 for the background. Bold and reverse play no part.
int PcAttr(const ScreenCell& c) {
  if (c.fg < 0 && c.bg < 0) return -1;
  auto pc = [](int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); };
  int fg = c.fg < 0 ? 7 : c.fg >= 90 ? 8 | pc(c.fg - 90) : pc(c.fg - 30);
  int bg = c.bg < 0 ? 0 : c.bg >= 100 ? 8 | pc(c.bg - 100) : pc(c.bg - 40);
  return (bg << 4) | fg;
}

std::vector<ScreenCell> ParseRow(const std::string& s) {
  ScreenCell pen;
  return ParseRow(s, pen);
}

std::vector<std::vector<ScreenCell>> ParseScreen(const std::vector<std::string>& rows) {
  std::vector<std::vector<ScreenCell>> out;
  ScreenCell pen;  // capture-pane carries the pen from row to row
  for (const std::string& r : rows) out.push_back(ParseRow(r, pen));
  return out;
}

int AttrAt(const Tmux& tm, int row, int col) {
  // The whole screen is parsed even for one cell, because its colours may have been set on an
  // earlier row. A position outside the captured cells gives -1, just as default colours do.
  auto screen = ParseScreen(tm.ScreenWithColours());
  if (row < 1 || std::size_t(row) > screen.size()) return -1;
  const auto& cells = screen[std::size_t(row - 1)];
  if (col < 1 || std::size_t(col) > cells.size()) return -1;
  return PcAttr(cells[std::size_t(col - 1)]);
}

}  // namespace e2e
