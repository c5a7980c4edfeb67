// Hot key to bar fully drawn: numtrap on a pty played by this program, the
// hot key sent, the time taken until the last byte of the bar has arrived
// (the output then stays quiet: the host draws the bar in one frame and does
// not relay while it is up). Idle screen and under an output flood.
//   BENCH_ACTIVATIONS=300 BENCH_HOTKEY_BYTES='\x1b[97;6u' BENCH_CITY_TABLE=...
#include "bench/hotkey/Child.h"
#include "bench/hotkey/Session.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// "\x1b[97;6u" style escapes as typed in a shell variable
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both hex digits must be there: in "\x1b[97" the four characters up to b become the one byte
    // 27, and the loop goes on at '['. A backslash too near the end is copied as it is.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Nearest rank, so the result is always a measured value: for 300 samples and p 0.99 the rank is
// 297, index 296. The list must not be empty, since size() - 1 would wrap around. It is taken by
// value, so sorting leaves the caller's order alone.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t rank = static_cast<size_t>(std::ceil(p * double(v.size())));
  return v[std::min(v.size() - 1, rank > 0 ? rank - 1 : 0)];
}

// One run's samples. closeMs stays empty for a flood, failed counts the rounds that went wrong,
// and note holds the latest reason only.
struct ModeResult {
  std::string mode, size;
  std::vector<double> openMs, closeMs;
  int failed = 0;
  std::string note;
};

// mode "kitty": an idle screen on a terminal with kitty's keyboard protocol,
// which reports Esc as CSI 27 u once the host has asked for it with the bar up.
ModeResult RunMode(const std::string& mode, const std::string& numtrap, const std::string& dir,
                   const std::string& self, const std::string& hotKey, int activations, int cols,
                   int rows) {
  const bool kitty = mode == "kitty";
  const std::string child = kitty ? "idle" : mode;
  const std::string esc = kitty ? "\x1b[27u" : "\x1b";
  ModeResult r;
  r.mode = mode;
  r.size = std::to_string(cols) + "x" + std::to_string(rows);
  Session s;
  // numtrap starts $SHELL, which is this program again; BENCH_HOTKEY_CHILD then sends that copy
  // into HotkeyChildMain instead of a second benchmark.
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "-TMUX",
                                  "SHELL=" + self, "BENCH_HOTKEY_CHILD=" + child};
  std::system(("rm -f '" + dir + "/LOG.TXT'").c_str());
  if (!StartSession(s, {numtrap, "LOG.TXT", "313"}, env, dir, cols, rows) ||
      !WaitFor(s, "READY", 10)) {
    r.note = "numtrap did not start its shell";
    EndSession(s);
    return r;
  }
  // Lets the rest of the first screen arrive, so that it does not count towards the first
  // activation. A flood never goes quiet and would only use up the 5 s limit.
  if (child == "idle") WaitQuiet(s, 50, 5);
  for (int i = 0; i < activations; ++i) {
    Mark(s);
    // The clock starts before the write, so the time includes the key's way through the pty.
    Clock::time_point t0 = Clock::now();
    SendKeys(s, hotKey);
    // The text shows that the bar has begun, the 20 ms of quiet that it is complete. Those 20 ms
    // are not in the result, because the sample ends at lastByte. In kitty mode the keyboard
    // request must be in the same output, or the CSI 27 u sent below would not stand for Esc.
    if (!WaitFor(s, "2.00", 2) || !WaitQuiet(s, 20, 2) ||
        (kitty && s.seen.find("\x1b[>1u") == std::string::npos)) {
      ++r.failed;
      r.note = "no bar within 2 s";
      // The sixth failure ends the run, as each one can cost several seconds of waiting.
      if (r.failed > 5) break;
      // A bar that came late or only in part may still be up; Esc and a pause give the next round
      // a fresh start.
      SendKeys(s, "\x1b");
      WaitQuiet(s, 100, 2);
      continue;
    }
    r.openMs.push_back(std::chrono::duration<double, std::milli>(s.lastByte - t0).count());
    // Drops the bar's own output before the closing key is timed.
    Mark(s);
    Clock::time_point t1 = Clock::now();
    SendKeys(s, esc);
    // closed: the bar row has been redrawn (idle) or the flood runs again
    bool closed = child == "idle" ? WaitBytes(s, 1, 2) && WaitQuiet(s, 20, 2)
                                  : WaitBytes(s, 1 << 16, 5);
    // With the bar still up, the next hot key would measure something else, so the run stops at
    // the first such failure.
    if (!closed) { ++r.failed; r.note = "bar did not close"; break; }
    // In a flood the last byte only tells when 65536 more bytes had come, not when the bar row was
    // redrawn, so no closing time is kept.
    if (child == "idle")
      r.closeMs.push_back(std::chrono::duration<double, std::milli>(s.lastByte - t1).count());
  }
  EndSession(s);
  return r;
}

void PrintRow(const char* what, const std::string& size, const std::string& mode, const std::vector<double>& ms, int failed,
              double target) {
  // Percentile and max_element need at least one value; an empty list gets a row of dashes.
  if (ms.empty()) {
    std::printf("| %-7s | %-6s | %-5s | %5d | %8s | %8s | %8s | %8s | %6s |\n", size.c_str(), what, mode.c_str(), 0, "-",
                "-", "-", "-", "-");
    return;
  }
  double p99 = Percentile(ms, 0.99);
  char targetText[32] = "-";
  // A target of 0 means none and prints "-". A p99 of 1.2 against 1 gives "MISS 1".
  if (target > 0) std::snprintf(targetText, sizeof targetText, "%s %.0f", p99 <= target ? "ok" : "MISS", target);
  std::printf("| %-7s | %-6s | %-5s | %5zu | %8.3f | %8.3f | %8.3f | %8.3f | %6s |%s\n", size.c_str(), what, mode.c_str(),
              ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.9), p99,
              *std::max_element(ms.begin(), ms.end()), targetText,
              failed ? (" " + std::to_string(failed) + " failed").c_str() : "");
}

}  // namespace

int main() {
  // Has to come before everything else: when numtrap starts this program as its shell, it must act
  // as the child and not start a benchmark of its own.
  if (const char* mode = std::getenv("BENCH_HOTKEY_CHILD")) return HotkeyChildMain(mode);

  const std::string build = NUMTRAP_BUILD_DIR;
  const std::string numtrap = build + "/numtrap";
  const int activations = std::atoi(Env("BENCH_ACTIVATIONS", "300").c_str());
  const std::string hotKey = Unescape(Env("BENCH_HOTKEY_BYTES", "\\x1b[97;6u"));
  std::string table;
  // The first readable file wins, with the environment variable ahead of the two build paths.
  for (const std::string& p : {Env("BENCH_CITY_TABLE", ""), build + "/NUMTRAP.DAT", build + "/data/NUMTRAP.DAT"})
    if (!p.empty() && access(p.c_str(), R_OK) == 0) { table = p; break; }
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink writes no terminator; the size passed leaves room for it, and a failure gives an
  // empty path.
  self[n > 0 ? n : 0] = 0;
  if (table.empty() || access(numtrap.c_str(), X_OK) != 0) {
    std::printf("hot key latency: no numtrap or NUMTRAP.DAT in %s, nothing measured\n", build.c_str());
    // Nothing to measure counts as success, so a build without numtrap or its table does not fail
    // here.
    return 0;
  }
  const std::string dir = build + "/bench/hotkey-scratch";
  std::system(("mkdir -p '" + dir + "' && cp '" + table + "' '" + dir + "/NUMTRAP.DAT'").c_str());

  std::vector<ModeResult> results;
  std::istringstream sizes(Env("BENCH_HOTKEY_SIZES", "80x25 200x50"));
  for (std::string size; sizes >> size;) {
    // These stay for whatever the text does not supply: "132" alone gives 132x25.
    int cols = 80, rows = 25;
    std::sscanf(size.c_str(), "%dx%d", &cols, &rows);
    for (const char* mode : {"idle", "flood"})
      results.push_back(RunMode(mode, numtrap, dir, self, hotKey, activations, cols, rows));
  }
  results.push_back(RunMode("kitty", numtrap, dir, self, hotKey, activations, 80, 25));

  std::printf("\nHot key to bar fully drawn (%d activations per size and mode), milliseconds\n\n", activations);
  std::printf("| size    | event  | mode  |     n |   median |      p90 |      p99 |      max | target |\n");
  std::printf("|---------|--------|-------|------:|---------:|---------:|---------:|---------:|-------:|\n");
  for (const ModeResult& r : results) {
    PrintRow("open", r.size, r.mode, r.openMs, r.failed, r.mode == "flood" ? 2.0 : 1.0);
    if (!r.closeMs.empty()) PrintRow("close", r.size, r.mode, r.closeMs, 0, 0);
    if (!r.note.empty()) std::printf("  %s: %s\n", r.mode.c_str(), r.note.c_str());
  }
  std::printf("\nclose: Esc to the bar row redrawn; it includes the key decoder's wait that "
              "tells a lone Esc from the start of a sequence, except in mode kitty (Esc reported "
              "as CSI 27 u while the bar is up).\n\n");
  for (const ModeResult& r : results) {
    if (r.mode != "kitty") continue;
    // One failed round spoils the result even when the p99 is good. Here the limit itself misses
    // (< 1 ms), while the hot key rows below accept it (<=).
    bool ok = !r.closeMs.empty() && r.failed == 0 && Percentile(r.closeMs, 0.99) < 1.0;
    if (r.closeMs.empty())
      std::printf("BENCH-RESULT goal=3 what=\"Esc closes the bar, p99, kitty %s\" value=failed target=\"< 1 ms\" ok=0\n",
                  r.size.c_str());
    else
      std::printf("BENCH-RESULT goal=3 what=\"Esc closes the bar, p99, kitty %s (%zu)\" value=\"%.3f ms\" "
                  "target=\"< 1 ms\" ok=%d\n", r.size.c_str(), r.closeMs.size(), Percentile(r.closeMs, 0.99), ok ? 1 : 0);
  }
  for (const ModeResult& r : results) {
    if (r.mode == "kitty") continue;
    if (r.openMs.empty()) {
      std::printf("BENCH-RESULT goal=4 what=\"hot key to bar, p99, %s %s\" value=failed target=\"-\" ok=0\n",
                  r.mode.c_str(), r.size.c_str());
      continue;
    }
    double target = r.mode == "idle" ? 1.0 : 2.0, p99 = Percentile(r.openMs, 0.99);
    std::printf("BENCH-RESULT goal=4 what=\"hot key to bar drawn, p99, %s %s (%zu)\" value=\"%.3f ms\" "
                "target=\"<= %.0f ms\" ok=%d\n", r.mode.c_str(), r.size.c_str(), r.openMs.size(), p99,
                target, p99 <= target && r.failed == 0 ? 1 : 0);
  }
  return 0;
}
