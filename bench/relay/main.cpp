// Relay throughput benchmark: how fast `cat` of a large file reaches a
// terminal that drains as fast as it can, directly and through each relay.
//   BENCH_MB=30 BENCH_ROUNDS=5 BENCH_PEER_ROUNDS=2
//   BENCH_RELAYS="direct floor ring numtrap nt-mute tmux screen dtach"
// (direct, the floors and numtrap run BENCH_ROUNDS rounds, the other peers the first
// BENCH_PEER_ROUNDS of them: goal 1 compares numtrap with the ring floor and dtach)
//   BENCH_SIZES="80x25 200x50 400x120" BENCH_CITY_TABLE=path/NUMTRAP.DAT
#include "bench/relay/Generate.h"
#include "bench/relay/Peers.h"
#include "bench/relay/Table.h"

#include <cstdio>
#include <cstdlib>
#include <limits.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An empty variable counts as unset, so BENCH_RELAYS="" selects the default list and not an empty
// one.
std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The order of the list is the order of preference; the result is empty when no path can be read.
std::string FirstReadable(const std::vector<std::string>& paths) {
  for (const std::string& p : paths)
    if (!p.empty() && access(p.c_str(), R_OK) == 0) return p;
  return "";
}

// readlink writes no terminating zero, so the string is built from the returned length.
std::string SelfPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : "";
}

// Returns -1 when the file can't be opened or parsed, a value Median later drops.
double LoadAverage() {
  double one = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &one) != 1) one = -1;
    std::fclose(f);
  }
  return one;
}

// The cores this benchmark may run on (taskset narrows them).
std::string Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "? cores";
  std::string list;
  int n = 0;
  // Joins neighbouring cores into ranges: with 0, 2, 3 and 5 allowed the result is "4 cores
  // (0,2-3,5)". Setting c to end makes the loop go on behind the range, whose further cores are
  // added to n just before.
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &set)) continue;
    ++n;
    int end = c;
    while (end + 1 < CPU_SETSIZE && CPU_ISSET(end + 1, &set)) ++end;
    list += (list.empty() ? "" : ",") + std::to_string(c) + (end > c ? "-" + std::to_string(end) : "");
    n += end - c;
    c = end;
  }
  return std::to_string(n) + " cores (" + list + ")";
}

}  // namespace

int main() {
  // With this variable set the same binary plays another role, so the test must come before any
  // set-up or output of the benchmark.
  if (std::getenv("BENCH_CAT_FILE")) return CatShellMain();

  const int megabytes = std::atoi(Env("BENCH_MB", "30").c_str());
  const int rounds = std::atoi(Env("BENCH_ROUNDS", "5").c_str());
  const int peerRounds = std::atoi(Env("BENCH_PEER_ROUNDS", "2").c_str());
  const std::vector<std::string> sizes = Words(Env("BENCH_SIZES", "80x25 200x50 400x120"));
  const std::vector<std::string> wantRelays = Words(Env("BENCH_RELAYS", "direct floor ring numtrap nt-mute tmux screen dtach"));
  const std::string build = NUMTRAP_BUILD_DIR;
  const std::string scratch = Env("BENCH_SCRATCH", (build + "/bench/relay-scratch").c_str());
  std::system(("mkdir -p '" + scratch + "'").c_str());
  SetNumtrapPaths(build + "/numtrap",
                  FirstReadable({Env("BENCH_CITY_TABLE", ""), build + "/NUMTRAP.DAT",
                                 build + "/data/NUMTRAP.DAT"}),
                  SelfPath());

  std::vector<Relay> relays;
  std::vector<std::string> relayNames;
  // Walks the known relays and not the requested words, so the order is that of AllRelays, a
  // repeated word runs nothing twice and an unknown one is ignored.
  for (const Relay& r : AllRelays()) {
    bool wanted = false;
    for (const std::string& w : wantRelays) wanted |= w == r.name;
    if (!wanted) continue;
    if (!r.available(scratch)) {
      std::printf("relay %s: not available here, skipped\n", r.name.c_str());
      continue;
    }
    relays.push_back(r);
    relayNames.push_back(r.name);
  }

  const Content kinds[] = {Content::Plain, Content::Mixed};
  std::vector<std::string> contents;
  std::string files[2];
  // Widened before the multiplication, since an int would overflow from 2148 MB on. Megabytes are
  // decimal here: 30 gives 30,000,000 bytes.
  long long fileBytes = static_cast<long long>(megabytes) * 1000 * 1000;
  for (int k = 0; k < 2; ++k) {
    files[k] = InputFile(build + "/bench/relay-data", kinds[k], megabytes);
    if (files[k].empty()) { std::fprintf(stderr, "cannot write the input files\n"); return 1; }
    contents.push_back(ContentName(kinds[k]));
    std::system(("cat '" + files[k] + "' >/dev/null").c_str());  // into the page cache
  }

  std::map<CellKey, CellRuns> cells;
  // The round is the outermost loop, so the runs of one cell are spread over the whole session and
  // a passing load on the machine doesn't fall on a single relay.
  for (int round = 1; round <= rounds; ++round) {
    for (const std::string& size : sizes) {
      int cols = 80, rows = 25;
      // A number that can't be parsed keeps its default of 80 or 25, while the cell is still filed
      // under the text as given.
      std::sscanf(size.c_str(), "%dx%d", &cols, &rows);
      for (int k = 0; k < 2; ++k)
        for (const Relay& relay : relays) {
          const bool core = relay.name != "tmux" && relay.name != "screen";
          // With the defaults of 5 and 2 rounds, tmux and screen have at most two samples per
          // cell.
          if (!core && round > peerRounds) continue;
          RelayRun run = relay.run(files[k], fileBytes, cols, rows, scratch);
          // The lookup creates the cell even if the run failed, which is what lets PrintTable
          // report the failure.
          CellRuns& cell = cells[{size, contents[size_t(k)], relay.name}];
          std::fprintf(stderr, "round %d %s %s %-7s %6.3f s %s\n", round, size.c_str(),
                       contents[size_t(k)].c_str(), relay.name.c_str(), run.pty.seconds,
                       run.valid ? "" : run.note.c_str());
          // A failed run adds no samples, so it can't distort a median; only the latest note is
          // kept.
          if (!run.valid) { ++cell.failed; cell.note = run.note; continue; }
          cell.seconds.push_back(run.pty.seconds);
          cell.firstSeconds.push_back(run.pty.firstSeconds);
          cell.loads.push_back(LoadAverage());
          // Negative means not measured and is left out. 0.6 s of CPU over 30 MB is stored as 20
          // ms/MB.
          if (run.relayCpu >= 0) cell.cpuMsPerMb.push_back(run.relayCpu * 1000.0 / megabytes);
          if (run.childCpu >= 0) cell.childMsPerMb.push_back(run.childCpu * 1000.0 / megabytes);
          if (run.relaySwitches >= 0) cell.switches.push_back(double(run.relaySwitches));
          if (run.relayPeakKb > cell.peakKb) cell.peakKb = run.relayPeakKb;
        }
    }
  }
  PrintTable(cells, sizes, contents, relayNames, megabytes, rounds, Cores());
  std::printf("\n");
  PrintResults(cells, sizes, contents, relayNames);
  // Missed goals don't change the exit status; the verdicts are in the ok= fields.
  return 0;
}
