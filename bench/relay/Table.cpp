/*
 * Turns the runs gathered per (size, content, relay) cell into two reports on stdout: a Markdown
 * table with a row per cell, and BENCH-RESULT lines that set a value against its target with an ok
 * flag. Both only read the map and condense each list of samples through Median, where a negative
 * sample means "not measured" and a negative result means "no data". Times are judged against the
 * "ring" cell of the same size and content, so without that cell the time goals print nothing and
 * the table shows a dash. The roles hang on the literal names "numtrap", "nt-mute", "ring" and
 * "dtach".
 */
#include "bench/relay/Table.h"

#include <algorithm>
#include <cstdio>

namespace {

// Returns null both for a missing cell and for one whose runs all failed, so a caller holding a
// pointer has at least one entry in seconds. The pointer refers into the map itself.
const CellRuns* Find(const std::map<CellKey, CellRuns>& cells, const std::string& size,
                     const std::string& content, const std::string& relay) {
  auto it = cells.find({size, content, relay});
  return it == cells.end() || it->second.seconds.empty() ? nullptr : &it->second;
}

// Peak RSS limits of the goal by size (MB); sizes in between get the larger one.
double RssTarget(const std::string& size) { return size == "80x25" ? 2.5 : 3.5; }

constexpr double TimeTarget = 1.05;  // numtrap's time over the ring floor's

// Continues a line the caller has begun and leaves the newline to it. With first set it prints
// start times in ms and ignores base; otherwise it prints each peer's median time divided by base.
void PrintPeers(const std::map<CellKey, CellRuns>& cells, const std::string& size, const std::string& content,
                const std::vector<std::string>& relays, double base, bool first) {
  for (const std::string& relay : relays) {
    if (relay == "numtrap" || relay == "nt-mute") continue;
    const CellRuns* c = Find(cells, size, content, relay);
    if (!c) continue;
    if (first) {
      double m = Median(c->firstSeconds);
      if (m >= 0) std::printf(" %s=\"%.1f ms\"", relay.c_str(), m * 1000);
    } else {
      std::printf(" %s=%.2fx", relay.c_str(), Median(c->seconds) / base);
    }
  }
}

// Prints one complete line, or nothing when either the ring or the judged relay has no successful
// run.
void TimeGoal(const std::map<CellKey, CellRuns>& cells, const std::string& size, const std::string& content,
              const std::vector<std::string>& relays, const std::string& relay, const char* terminal) {
  const CellRuns* ring = Find(cells, size, content, "ring");
  const CellRuns* nt = Find(cells, size, content, relay);
  if (!ring || !nt) return;
  const CellRuns* dtach = Find(cells, size, content, "dtach");
  double tr = Median(ring->seconds), t = Median(nt->seconds);
  // Both conditions must hold, and the second falls away without a dtach cell. With ring 2.00 s,
  // numtrap 2.08 s and dtach 2.05 s the ratio 1.04 passes, but 2.08 > 2.05 gives ok=0.
  bool ok = t / tr <= TimeTarget && (!dtach || t <= Median(dtach->seconds));
  std::printf("BENCH-RESULT goal=1 what=\"relay %s %s%s: time / ring floor\" value=%.3fx "
              "target=\"<= %.2fx, <= dtach\" ok=%d",
              size.c_str(), content.c_str(), terminal, t / tr, TimeTarget, ok ? 1 : 0);
  PrintPeers(cells, size, content, relays, tr, false);
  std::printf("\n");
}

}  // namespace

// Works on its own copy, so sorting and erasing leave the caller's samples in run order. {3, -1,
// 1} loses the -1 and gives (1 + 3) / 2 = 2; an empty or wholly negative list gives -1.
double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Here m < 0 stands for "nothing found yet", which lets the first usable sample in and leaves -1
// when there is none.
double Minimum(const std::vector<double>& v) {
  double m = -1;
  for (double x : v)
    if (x >= 0 && (m < 0 || x < m)) m = x;
  return m;
}

// Needs at least one size and one content, because the start-up goal takes the front of both
// lists.
void PrintResults(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                  const std::vector<std::string>& contents, const std::vector<std::string>& relays) {
  for (const std::string& size : sizes)
    for (const std::string& content : contents) {
      TimeGoal(cells, size, content, relays, "numtrap", "");
      TimeGoal(cells, size, content, relays, "nt-mute", ", silent terminal");
    }
  // start to the first byte of the child's output, at the first size
  for (const char* relay : {"numtrap", "nt-mute"}) {
    const std::string& size = sizes.front();
    const CellRuns* nt = Find(cells, size, contents.front(), relay);
    const CellRuns* ring = Find(cells, size, contents.front(), "ring");
    // A cell can have total times but no usable first-byte time, hence the extra test for -1
    // before the figures are compared.
    if (!nt || !ring || Median(nt->firstSeconds) < 0 || Median(ring->firstSeconds) < 0) continue;
    // Compared in seconds and printed in ms: with the ring at 2.0 ms, anything up to 7.0 ms
    // passes.
    double f = Median(nt->firstSeconds), fr = Median(ring->firstSeconds);
    std::printf("BENCH-RESULT goal=1 what=\"start to the child's first byte, %s%s (ring floor %.1f ms)\" "
                "value=\"%.1f ms\" target=\"<= ring + 5 ms\" ok=%d",
                size.c_str(), std::string(relay) == "nt-mute" ? ", silent terminal" : "", fr * 1000, f * 1000,
                f <= fr + 0.005 ? 1 : 0);
    PrintPeers(cells, size, contents.front(), relays, 1, true);
    std::printf("\n");
  }
  for (const std::string& size : sizes) {
    // Goes by position in the list, not by the dimensions, so the sizes must be passed in
    // ascending order for these to be the smallest and the largest. A single size gives one line.
    if (size != sizes.front() && size != sizes.back()) continue;
    // The highest peak over all contents at this size, or -1 when no cell recorded one.
    auto peak = [&](const std::string& relay) {
      long kb = -1;
      for (const std::string& content : contents) {
        auto it = cells.find({size, content, relay});
        if (it != cells.end()) kb = std::max(kb, it->second.peakKb);
      }
      return kb;
    };
    // The worse of the two numtrap variants is judged, so a low peak in one can't hide a high one
    // in the other.
    long kb = std::max(peak("numtrap"), peak("nt-mute"));
    if (kb <= 0) continue;
    // The unrounded value is compared: 2564 KB at 80x25 is 2.504 MB, which prints as 2.50 MB and
    // still gets ok=0 against 2.5.
    double mb = double(kb) / 1024.0;
    std::printf("BENCH-RESULT goal=2 what=\"peak RSS at %s (cat, plain and mixed)\" value=\"%.2f MB\" "
                "target=\"<= %.1f MB\" ok=%d", size.c_str(), mb, RssTarget(size), mb <= RssTarget(size) ? 1 : 0);
    // The numtrap names are mapped to -1, so the test p > 0 drops them together with the peers
    // that have no figure.
    for (const std::string& relay : relays)
      if (long p = relay == "numtrap" || relay == "nt-mute" ? -1 : peak(relay); p > 0)
        std::printf(" %s=\"%.1f MB\"", relay.c_str(), double(p) / 1024.0);
    std::printf("\n");
  }
}

// Rows follow the order of the lists passed in, not the map's sort order.
void PrintTable(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                const std::vector<std::string>& contents, const std::vector<std::string>& relays,
                double megabytes, int rounds, const std::string& cores) {
  std::printf("\nRelay throughput: cat of %.0f MB on a pty drained at full speed, the terminal answering\n"
              "the start-up queries as xterm does (nt-mute: numtrap on a terminal that never answers);\n"
              "%d interleaved rounds (tmux, screen, dtach: the first ones only) on %s\n\n",
              megabytes, rounds, cores.c_str());
  std::printf("| size | content | relay | median s | min s | first byte ms | MB/s after it | x ring "
              "| relay CPU ms/MB | child CPU ms/MB | relay ctx sw | peak RSS | load |\n");
  std::printf("|------|---------|-------|---------:|------:|--------------:|--------------:|-------:"
              "|----------------:|----------------:|-------------:|---------:|-----:|\n");
  for (const std::string& size : sizes)
    for (const std::string& content : contents) {
      const CellRuns* ring = Find(cells, size, content, "ring");
      double tr = ring ? Median(ring->seconds) : -1;
      for (const std::string& relay : relays) {
        // Looks in the map directly instead of through Find, because a cell whose runs all failed
        // should still get a row with its note. A relay that was never run here has no cell and
        // gets no row.
        auto it = cells.find({size, content, relay});
        if (it == cells.end()) continue;
        const CellRuns& c = it->second;
        std::printf("| %s | %s | %s |", size.c_str(), content.c_str(), relay.c_str());
        if (c.seconds.empty()) {
          std::printf(" failed: %s |\n", c.note.c_str());
          continue;
        }
        double t = Median(c.seconds), f = Median(c.firstSeconds);
        std::printf(" %.3f | %.3f |", t, Minimum(c.seconds));
        // The rate leaves out the start-up: 30 MB with t = 0.620 s and f = 0.020 s is 30 / 0.600 =
        // 50.0 MB/s. It uses the difference of the two medians, not the median of each run's
        // difference.
        if (f >= 0) std::printf(" %.1f | %.1f |", f * 1000, megabytes / (t - f));
        else std::printf(" - | - |");
        if (tr > 0) std::printf(" %.2fx |", t / tr); else std::printf(" - |");
        // These lists can be shorter than seconds or empty, since unmeasured values are not
        // stored; an empty one prints a dash to keep the columns aligned. The format must take
        // exactly one double.
        auto cell = [](const std::vector<double>& v, const char* fmt) {
          double m = Median(v);
          if (m >= 0) std::printf(fmt, m); else std::printf(" - |");
        };
        cell(c.cpuMsPerMb, " %.1f |");
        cell(c.childMsPerMb, " %.1f |");
        cell(c.switches, " %.0f |");
        if (c.peakKb > 0) std::printf(" %.1f MB |", double(c.peakKb) / 1024.0); else std::printf(" - |");
        std::printf(" %.1f |", Median(c.loads));
        // The medians in this row cover the successful runs only; the note is that of the last
        // failure.
        if (c.failed) std::printf(" (%d runs failed: %s)", c.failed, c.note.c_str());
        std::printf("\n");
      }
    }
  std::printf("\nfloor: the copy relay (bench/relay/CopyRelay.cpp, every write completed); ring: the ring\n"
              "relay (bench/relay/RingRelay.cpp, one thread, a 256 KiB ring, the terminal non-blocking).\n"
              "Relay CPU, context switches and peak RSS are the relay's own processes (numtrap and the\n"
              "floors: the host alone, its shell and cat excluded; tmux: server and client); load: the\n"
              "1-minute load average, median over the cell's runs.\n");
}
