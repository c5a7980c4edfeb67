#include "bench/relay/Peers.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string NumtrapExe, CityTableFile, SelfExe, FloorExe, RingExe;

const std::vector<std::string> kTermEnv = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                               "-TMUX", "-STY", "-NUMTRAP_SOCKET"};

// User and system time together, in seconds.
double CpuOf(const rusage& ru) {
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long SwitchesOf(const rusage& ru) { return ru.ru_nvcsw + ru.ru_nivcsw; }

bool OnPath(const char* prog) {
  std::string cmd = std::string("command -v ") + prog + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Returns what the command prints, without the line ends at its tail; empty when it could not be
// started.
std::string Capture(const std::string& cmd) {
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The file's first run of letters and digits: every relay passes it on as
// it stands (tmux and screen redraw the rest), so it marks the output's start.
std::string FirstWord(const std::string& file) {
  static std::map<std::string, std::string> known;
  auto it = known.find(file);
  if (it != known.end()) return it->second;
  std::string head(4096, '\0'), word;
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
  }
  for (size_t i = 0; i < head.size() && word.size() < 6; ++i) {
    bool alnum = std::isalnum(static_cast<unsigned char>(head[i])) != 0;
    bool inEscape = i > 0 && head[i - 1] == '\x1b';
    if (alnum && !inEscape) word += head[i];
    else word.clear();
  }
  return known[file] = word.size() >= 4 ? word : std::string();
}

PtyCommand Base(int cols, int rows, const std::string& file) {
  PtyCommand c;
  c.cols = cols;
  c.rows = rows;
  c.env = kTermEnv;
  c.firstBytes = FirstWord(file);
  return c;
}

// ---- direct: cat on the pty, no relay
bool DirectAvailable(const std::string&) { return true; }
RelayRun DirectRun(const std::string& file, long long bytes, int cols, int rows, const std::string&) {
  PtyCommand c = Base(cols, rows, file);
  c.argv = {"cat", file};
  RelayRun r;
  r.pty = RunOnPty(c);
  r.valid = r.pty.ok && r.pty.bytes >= bytes;
  r.childCpu = CpuOf(r.pty.usage);
  if (!r.valid) r.note = "cat failed";
  return r;
}

// A relay over a "shell" that is this program running cat (CatShellMain), which
// writes its own CPU to `result`: the relay's CPU is the rest.
RelayRun RunOverCatShell(PtyCommand c, const std::string& file, long long bytes,
                         const std::string& result, const std::string& what) {
  std::remove(result.c_str());
  c.env.push_back("SHELL=" + SelfExe);
  c.env.push_back("BENCH_CAT_FILE=" + file);
  c.env.push_back("BENCH_CAT_RESULT=" + result);
  RelayRun r;
  r.pty = RunOnPty(c);
  double shellCpu = -1;
  long shellSwitches = 0;
  if (std::ifstream in{result}) in >> shellCpu >> shellSwitches;
  r.valid = r.pty.ok && shellCpu >= 0 && r.pty.bytes >= bytes;
  if (!r.valid) {
    r.note = what + " did not relay the file (exit " + std::to_string(WEXITSTATUS(r.pty.status)) +
             ", " + std::to_string(r.pty.bytes) + " bytes)";
    return r;
  }
  r.relayCpu = CpuOf(r.pty.usage) - shellCpu;
  r.childCpu = shellCpu;
  r.relaySwitches = SwitchesOf(r.pty.usage) - shellSwitches;
  r.relayPeakKb = r.pty.peakKb;
  return r;
}

// ---- numtrap: resident over the cat "shell"
bool NumtrapAvailable(const std::string&) {
  return access(NumtrapExe.c_str(), X_OK) == 0 && access(CityTableFile.c_str(), R_OK) == 0;
}
RelayRun NumtrapOn(const std::string& file, long long bytes, int cols, int rows, const std::string& scratch,
                   bool answers) {
  std::string dir = scratch + "/numtrap";
  mkdir(dir.c_str(), 0700);
  std::system(("cp '" + CityTableFile + "' '" + dir + "/NUMTRAP.DAT' && rm -f '" + dir + "/LOG.TXT'").c_str());
  PtyCommand c = Base(cols, rows, file);
  c.dir = dir;
  c.argv = {NumtrapExe, "LOG.TXT", "313"};
  c.answer = answers;
  return RunOverCatShell(c, file, bytes, dir + "/cat.cpu", "numtrap");
}
RelayRun NumtrapRun(const std::string& file, long long bytes, int cols, int rows, const std::string& scratch) {
  return NumtrapOn(file, bytes, cols, rows, scratch, true);
}
// the same on a terminal that never answers its queries
RelayRun NumtrapMuteRun(const std::string& file, long long bytes, int cols, int rows, const std::string& scratch) {
  return NumtrapOn(file, bytes, cols, rows, scratch, false);
}

// ---- floor: the host's relay loop without a screen model, over the same "shell"
bool FloorAvailable(const std::string&) { return access(FloorExe.c_str(), X_OK) == 0; }
RelayRun FloorRun(const std::string& file, long long bytes, int cols, int rows, const std::string& scratch) {
  PtyCommand c = Base(cols, rows, file);
  c.argv = {FloorExe};
  return RunOverCatShell(c, file, bytes, scratch + "/floor.cpu", "the copy relay");
}

// ---- ring floor: the best plain relay in one thread (a ring between pty and terminal)
bool RingAvailable(const std::string&) { return access(RingExe.c_str(), X_OK) == 0; }
RelayRun RingRun(const std::string& file, long long bytes, int cols, int rows, const std::string& scratch) {
  PtyCommand c = Base(cols, rows, file);
  c.argv = {RingExe};
  return RunOverCatShell(c, file, bytes, scratch + "/ring.cpu", "the ring relay");
}

// ---- tmux: a fresh server per run (kept alive by a second, idle session so
// that its CPU and peak RSS can be read after the measured session ends)
bool TmuxAvailable(const std::string&) { return OnPath("tmux"); }
RelayRun TmuxRun(const std::string& file, long long, int cols, int rows, const std::string& scratch) {
  std::string conf = scratch + "/tmux.conf";
  WriteFile(conf, "set -g status off\nset -g exit-empty off\nset -g history-limit 2000\n");
  std::string sock = "numtrap-bench-" + std::to_string(getpid());
  std::string tmux = "tmux -L " + sock + " -f " + conf;
  std::system((tmux + " new-session -d -s keep -x 80 -y 25 'sleep 100000' 2>/dev/null").c_str());
  pid_t server = static_cast<pid_t>(std::atol(Capture(tmux + " display-message -p -t keep '#{pid}'").c_str()));
  double before = server > 0 ? ProcCpuSeconds(server) : 0;

  PtyCommand c = Base(cols, rows, file);
  c.argv = {"tmux", "-L", sock, "-f", conf, "new-session", "-s", "bench", "cat " + file};
  RelayRun r;
  r.pty = RunOnPty(c);
  r.valid = r.pty.ok && server > 0;
  if (r.valid) {
    r.relayCpu = CpuOf(r.pty.usage) + ProcCpuSeconds(server) - before;
    r.relayPeakKb = ProcPeakKb(server) + r.pty.peakKb;
  } else {
    r.note = "tmux failed";
  }
  std::system((tmux + " kill-server 2>/dev/null").c_str());
  return r;
}

// ---- GNU screen (its back end is a daemon: CPU and RSS not taken)
bool ScreenAvailable(const std::string&) { return OnPath("screen"); }
RelayRun ScreenRun(const std::string& file, long long, int cols, int rows, const std::string& scratch) {
  std::string dir = scratch + "/screen";
  mkdir(dir.c_str(), 0700);
  chmod(dir.c_str(), 0700);
  std::string conf = scratch + "/screenrc";
  WriteFile(conf, "startup_message off\nvbell off\ndefscrollback 2000\n");
  PtyCommand c = Base(cols, rows, file);
  c.env.push_back("SCREENDIR=" + dir);
  c.argv = {"screen", "-U", "-c", conf, "-S", "bench", "cat", file};
  RelayRun r;
  r.pty = RunOnPty(c);
  r.valid = r.pty.ok;
  if (!r.valid) r.note = "screen failed";
  return r;
}

// ---- dtach: a plain byte relay without a screen model
bool DtachAvailable(const std::string&) { return OnPath("dtach"); }
RelayRun DtachRun(const std::string& file, long long bytes, int cols, int rows, const std::string& scratch) {
  std::string sock = scratch + "/dtach.sock";
  std::remove(sock.c_str());
  PtyCommand c = Base(cols, rows, file);
  c.argv = {"dtach", "-c", sock, "-E", "-z", "-r", "none", "cat", file};
  RelayRun r;
  r.pty = RunOnPty(c);
  r.valid = r.pty.ok && r.pty.bytes >= bytes;
  if (!r.valid) r.note = "dtach failed";
  return r;
}

}  // namespace

void SetNumtrapPaths(const std::string& numtrap, const std::string& cityTable, const std::string& self) {
  NumtrapExe = numtrap;
  CityTableFile = cityTable;
  SelfExe = self;
  FloorExe = numtrap.substr(0, numtrap.rfind('/') + 1) + "bench/copy_relay";
  RingExe = numtrap.substr(0, numtrap.rfind('/') + 1) + "bench/ring_relay";
}

int CatShellMain() {
  const char* file = std::getenv("BENCH_CAT_FILE");
  const char* result = std::getenv("BENCH_CAT_RESULT");
  pid_t pid = fork();
  if (pid == 0) {
    execlp("cat", "cat", file, static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  rusage self{}, kids{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &kids);
  if (result) {
    std::ofstream out(result);
    out << CpuOf(self) + CpuOf(kids) << " " << SwitchesOf(self) + SwitchesOf(kids) << "\n";
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : 1;
}

std::vector<Relay> AllRelays() {
  return {{"direct", DirectAvailable, DirectRun},  {"floor", FloorAvailable, FloorRun},
          {"ring", RingAvailable, RingRun},          {"numtrap", NumtrapAvailable, NumtrapRun},
          {"nt-mute", NumtrapAvailable, NumtrapMuteRun},
          {"tmux", TmuxAvailable, TmuxRun},        {"screen", ScreenAvailable, ScreenRun},
          {"dtach", DtachAvailable, DtachRun}};
}
