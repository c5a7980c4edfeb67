// Start-up of a load: how many writes the banner takes and how many reads the data
// files (traced), and the time from exec to the shell's prompt, beside the shell
// alone, the copy-relay floor, tmux, screen and dtach.
//   BENCH_STARTUP_ROUNDS=20
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/startup/Prompt.h"
#include "bench/startup/Trace.h"

namespace {

// The same text goes into PS1 and to both measuring calls, so the prompt waited for is the one the
// shell prints. It is also pasted inside quotes into a shell command below, so it must hold no
// quote, dollar sign, backquote or backslash.
const std::string kPrompt = "NT-PROMPT> ";

bool OnPath(const char* prog) {
  return std::system((std::string("command -v ") + prog + " >/dev/null 2>&1").c_str()) == 0;
}

// Takes a copy, so sorting leaves the caller's samples in order. 1, 2, 3, 10 gives (2 + 3) / 2 =
// 2.5. With no samples the answer is -1, which the callers test with > 0.
double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// f must consume exactly one double; the result is cut to 63 characters.
std::string Fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

std::string Load() {
  std::string s;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    char buf[64] = {};
    if (std::fgets(buf, sizeof buf, f)) s = buf;
    std::fclose(f);
  }
  return s.substr(0, s.find(' ', s.find(' ', s.find(' ') + 1) + 1));
}

struct Starter {
  std::string name;
  std::vector<std::string> argv;
  bool answer = true;  // nt-mute: numtrap on a terminal that never answers its queries
};

}  // namespace

int main() {
  const std::string build = NUMTRAP_BUILD_DIR;
  const std::string numtrap = build + "/numtrap", city = build + "/NUMTRAP.DAT",
                    local = build + "/DETROIT.DAT";
  if (access(numtrap.c_str(), X_OK) != 0 || access(city.c_str(), R_OK) != 0 ||
      access(local.c_str(), R_OK) != 0) {
    std::printf("start-up: no numtrap, NUMTRAP.DAT or DETROIT.DAT in %s, nothing measured\n", build.c_str());
    return 0;
  }
  const int rounds = std::max(1, std::atoi(std::getenv("BENCH_STARTUP_ROUNDS") ? std::getenv("BENCH_STARTUP_ROUNDS") : "20"));
  const std::string dir = build + "/bench/startup-scratch";
  std::system(("mkdir -p '" + dir + "' && cp '" + city + "' '" + local + "' '" + dir + "/'").c_str());
  const std::string sock = dir + "/s" + std::to_string(getpid());
  std::system(("printf 'set -g status off\\n' > '" + dir + "/tmux.conf'; printf 'startup_message off\\n' > '" +
               dir + "/screenrc'").c_str());
  // The shell: bash as Debian sets it up for every user (/etc/bash.bashrc) where there
  // is bash, else sh; a HOME of our own whose .bashrc sets our prompt after it. (The
  // user's own start-up files are left out: they measure the user, not the relay.)
  const bool bash = access("/bin/bash", X_OK) == 0;
  const std::string shellPath = bash ? "/bin/bash" : "/bin/sh";
  std::system(("mkdir -p '" + dir + "/home' && printf '%s\\n' '[ -f /etc/bash.bashrc ] && . /etc/bash.bashrc' "
               "\"PS1='" + kPrompt + "'\" > '" + dir + "/home/.bashrc'").c_str());
  const std::vector<std::string> env = {"SHELL=" + shellPath, "PS1=" + kPrompt, "TERM=xterm-256color",
                                        "LANG=C.UTF-8", "SCREENDIR=" + dir + "/screens",
                                        "HOME=" + dir + "/home"};
  std::system(("mkdir -p '" + dir + "/screens' && chmod 700 '" + dir + "/screens'").c_str());

  LoadTrace trace;
  for (int i = 0; i < 3 && !trace.ok; ++i) {
    std::remove((dir + "/LOG.TXT").c_str());
    trace = TraceLoad({numtrap, "LOG.TXT", "313", "DETROIT.DAT"}, env, dir, kPrompt);
  }

  std::vector<Starter> starters = {{"direct", {shellPath}},
                                   {"floor", {build + "/bench/copy_relay"}},
                                   {"ring", {build + "/bench/ring_relay"}},
                                   {"numtrap", {numtrap, "LOG.TXT", "313", "DETROIT.DAT"}},
                                   {"nt-mute", {numtrap, "LOG.TXT", "313", "DETROIT.DAT"}, false}};
  if (OnPath("tmux")) starters.push_back({"tmux", {"tmux", "-L", "nt-start-" + std::to_string(getpid()), "-f", dir + "/tmux.conf", "new-session", shellPath}});
  if (OnPath("screen")) starters.push_back({"screen", {"screen", "-c", dir + "/screenrc", "-S", "nt-start", shellPath}});
  if (OnPath("dtach")) starters.push_back({"dtach", {"dtach", "-c", sock, "-E", "-z", "-r", "none", shellPath}});
  std::map<std::string, std::vector<double>> ms;
  std::map<std::string, int> failed;
  for (int round = 0; round < rounds; ++round)
    for (const Starter& s : starters) {  // the log stays: as at every load but the first
      PromptRun r = TimeToPrompt(s.argv, env, dir, kPrompt, s.answer);
      if (r.ok) ms[s.name].push_back(r.ms);
      else ++failed[s.name];
    }

  std::printf("\nStart-up: exec to the shell's prompt on a new 80x25 pty (%s), the terminal answering the\n"
              "start-up queries as xterm does (nt-mute: numtrap on one that never answers), %d interleaved\n"
              "rounds, load average %s\n\n", bash ? "bash with /etc/bash.bashrc" : "sh", rounds, Load().c_str());
  std::printf("| program | median ms | min ms | x shell alone | failed |\n"
              "|---------|----------:|-------:|--------------:|-------:|\n");
  const double shell = Median(ms["direct"]);
  std::string peers;
  for (const Starter& s : starters) {
    double m = Median(ms[s.name]);
    double low = ms[s.name].empty() ? -1 : *std::min_element(ms[s.name].begin(), ms[s.name].end());
    std::printf("| %-7s | %9.2f | %6.2f | %12.2fx | %6d |\n", s.name.c_str(), m, low, shell > 0 ? m / shell : -1,
                failed[s.name]);
    if (s.name != "numtrap" && m > 0 && shell > 0) peers += " " + s.name + "=" + Fmt("%.2fx", m / shell);
  }
  std::printf("\nfloor: the copy relay, ring: the ring relay (bench/relay/).\n"
              "numtrap load, traced: banner in %d terminal write(s), NUMTRAP.DAT in %d read(s), "
              "the local data file in %d read(s), %d system calls before the shell's fork, %d to its "
              "prompt%s%s\n\n",
              trace.bannerWrites, trace.cityReads, trace.localReads, trace.callsBeforeFork, trace.callsToPrompt,
              trace.ok ? "" : "; trace failed: ", trace.note.c_str());

  auto Count = [](const char* what, int n, bool ok) {
    std::printf("BENCH-RESULT goal=5 what=\"%s\" value=%d target=\"1\" ok=%d\n", what, n, ok && n == 1 ? 1 : 0);
  };
  Count("banner: terminal writes", trace.bannerWrites, trace.ok);
  Count("NUMTRAP.DAT: reads", trace.cityReads, trace.ok);
  Count("local data file: reads", trace.localReads, trace.ok);
  double nt = Median(ms["numtrap"]);
  if (nt > 0 && shell > 0)
    std::printf("BENCH-RESULT goal=5 what=\"exec to prompt (%.1f ms; shell alone %.1f ms)\" value=%.2fx "
                "target=\"<= 1.3x shell\" ok=%d%s\n",
                nt, shell, nt / shell, nt / shell <= 1.3 ? 1 : 0, peers.c_str());
  return 0;
}
