/*
 * Turns the collected runs into two reports: goal lines for a script and a table for a reader.
 * Both look cells up by size, content and relay and reduce their times with Median. Find hides
 * cells without a successful run, so the ratios have real times on both sides, while the table
 * also looks cells up directly in order to show failures. A value of -1 stands for "not known"
 * throughout and is printed as a dash or left out.
 */
#include "bench/relay/Table.h"

#include <algorithm>
#include <cstdio>

namespace {

// Takes a copy because sorting reorders it. An odd count gives the middle value, an even one the
// mean of the middle two: {4, 1, 3, 2} gives 2.5. An empty list gives -1.
double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Null means either no such cell or one whose runs all failed, so a caller holding a pointer can
// take the median of at least one time. The pointer refers into the map.
const CellRuns* Find(const std::map<CellKey, CellRuns>& cells, const std::string& size,
                     const std::string& content, const std::string& relay) {
  auto it = cells.find({size, content, relay});
  return it == cells.end() || it->second.seconds.empty() ? nullptr : &it->second;
}

// Peak RSS limits of the goal by size (MB); sizes in between get the larger one.
double RssTarget(const std::string& size) { return size == "80x25" ? 2.5 : 3.5; }

}  // namespace

void PrintResults(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                  const std::vector<std::string>& contents, const std::vector<std::string>& relays) {
  for (const std::string& size : sizes)
    for (const std::string& content : contents) {
      const CellRuns* floor = Find(cells, size, content, "floor");
      const CellRuns* nt = Find(cells, size, content, "numtrap");
      // Without a time for both the floor and numtrap there is no ratio, and no goal line is
      // printed for this size and content.
      if (!floor || !nt) continue;
      double tf = Median(floor->seconds), t = Median(nt->seconds);
      // With medians of 2.04 s for numtrap and 2.00 s for the floor the value is 1.020x and ok=1;
      // at 2.10 s it is 1.050x and ok=0.
      std::printf("BENCH-RESULT goal=1 what=\"relay %s %s: time / floor\" value=%.3fx target=\"<= 1.03x\" ok=%d",
                  size.c_str(), content.c_str(), t / tf, t / tf <= 1.03 ? 1 : 0);
      // The peers are set against the floor too, not against numtrap; one without a successful run
      // is left out of the line.
      for (const std::string& relay : relays)
        if (const CellRuns* c = relay == "numtrap" ? nullptr : Find(cells, size, content, relay))
          std::printf(" %s=%.2fx", relay.c_str(), Median(c->seconds) / tf);
      std::printf("\n");
    }
  for (const std::string& size : sizes) {
    // Compares by value with the first and last entries, so the list's order decides which sizes
    // count as smallest and largest. With one size both tests name the same entry and it is
    // printed once.
    if (size != sizes.front() && size != sizes.back()) continue;
    // The largest peak over the contents, since the limit must hold for each of them; -1 if no run
    // reported one.
    auto peak = [&](const std::string& relay) {
      long kb = -1;
      for (const std::string& content : contents) {
        auto it = cells.find({size, content, relay});
        if (it != cells.end()) kb = std::max(kb, it->second.peakKb);
      }
      return kb;
    };
    long kb = peak("numtrap");
    if (kb <= 0) continue;
    double mb = double(kb) / 1024.0;
    std::printf("BENCH-RESULT goal=2 what=\"peak RSS at %s (cat, plain and mixed)\" value=\"%.2f MB\" "
                "target=\"<= %.1f MB\" ok=%d", size.c_str(), mb, RssTarget(size), mb <= RssTarget(size) ? 1 : 0);
    for (const std::string& relay : relays)
      if (long p = relay == "numtrap" ? -1 : peak(relay); p > 0)
        std::printf(" %s=\"%.1f MB\"", relay.c_str(), double(p) / 1024.0);
    std::printf("\n");
  }
}

void PrintTable(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                const std::vector<std::string>& contents, const std::vector<std::string>& relays,
                double megabytes, int rounds) {
  std::printf("\nRelay throughput: cat of %.0f MB on a pty drained at full speed; "
              "%d interleaved rounds (tmux, screen, dtach: the first ones only), medians\n",
              megabytes, rounds);
  std::printf("(x direct: time / direct time, lower is better; vs tmux: tmux time / time, "
              "higher is better)\n\n");
  std::printf("| size   | content | relay   | seconds |   MB/s | x direct | vs tmux | CPU ms/MB | peak RSS |\n");
  std::printf("|--------|---------|---------|--------:|-------:|---------:|--------:|----------:|---------:|\n");
  for (const std::string& size : sizes)
    for (const std::string& content : contents) {
      const CellRuns* direct = Find(cells, size, content, "direct");
      const CellRuns* tmux = Find(cells, size, content, "tmux");
      // The reference times for the two ratio columns. A missing one stays -1, and its column
      // shows a dash for each relay at this size and content.
      double td = direct ? Median(direct->seconds) : -1;
      double tt = tmux ? Median(tmux->seconds) : -1;
      for (const std::string& relay : relays) {
        // Looked up directly, not through Find: a cell whose runs all failed still gets a row with
        // its reason, and only a cell never run is skipped.
        auto it = cells.find({size, content, relay});
        if (it == cells.end()) continue;
        const CellRuns& c = it->second;
        std::printf("| %-6s | %-7s | %-7s |", size.c_str(), content.c_str(), relay.c_str());
        if (c.seconds.empty()) {
          std::printf(" failed: %s\n", c.note.c_str());
          continue;
        }
        double t = Median(c.seconds);
        // 30 MB in a median of 1.5 s prints 20.0 MB/s.
        std::printf(" %7.2f | %6.1f |", t, megabytes / t);
        // The dashes are padded to the width of the number with its unit, here seven characters
        // and the "x", to keep the columns aligned.
        if (td > 0) std::printf(" %7.2fx |", t / td); else std::printf(" %8s |", "-");
        if (tt > 0) std::printf(" %6.2fx |", tt / t); else std::printf(" %7s |", "-");
        if (!c.cpuMsPerMb.empty()) std::printf(" %9.1f |", Median(c.cpuMsPerMb));
        else std::printf(" %9s |", "-");
        if (c.peakKb > 0) std::printf(" %5.1f MB |", double(c.peakKb) / 1024.0);
        else std::printf(" %8s |", "-");
        // Some runs failed but others gave times: the medians cover the good ones, and the note is
        // that of the latest failure.
        if (c.failed) std::printf(" (%d runs failed: %s)", c.failed, c.note.c_str());
        std::printf("\n");
      }
    }
  std::printf("\nCPU ms/MB and peak RSS are the relay's own processes (numtrap: the host "
              "alone, its shell and cat excluded; tmux: server and client).\n");
}
