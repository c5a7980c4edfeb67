#include "bench/relay/Table.h"

#include <algorithm>
#include <cstdio>

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const CellRuns* Find(const std::map<CellKey, CellRuns>& cells, const std::string& size,
                     const std::string& content, const std::string& relay) {
  auto it = cells.find({size, content, relay});
  return it == cells.end() || it->second.seconds.empty() ? nullptr : &it->second;
}

}  // namespace

void PrintTable(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                const std::vector<std::string>& contents, const std::vector<std::string>& relays,
                double megabytes, int rounds) {
  std::printf("\nRelay throughput: cat of %.0f MB on a pty drained at full speed; "
              "%d interleaved rounds, medians\n", megabytes, rounds);
  std::printf("(x direct: time / direct time, lower is better; vs tmux: tmux time / time, "
              "higher is better)\n\n");
  std::printf("| size   | content | relay   | seconds |   MB/s | x direct | vs tmux | CPU ms/MB | peak RSS |\n");
  std::printf("|--------|---------|---------|--------:|-------:|---------:|--------:|----------:|---------:|\n");
  for (const std::string& size : sizes)
    for (const std::string& content : contents) {
      const CellRuns* direct = Find(cells, size, content, "direct");
      const CellRuns* tmux = Find(cells, size, content, "tmux");
      double td = direct ? Median(direct->seconds) : -1;
      double tt = tmux ? Median(tmux->seconds) : -1;
      for (const std::string& relay : relays) {
        auto it = cells.find({size, content, relay});
        if (it == cells.end()) continue;
        const CellRuns& c = it->second;
        std::printf("| %-6s | %-7s | %-7s |", size.c_str(), content.c_str(), relay.c_str());
        if (c.seconds.empty()) {
          std::printf(" failed: %s\n", c.note.c_str());
          continue;
        }
        double t = Median(c.seconds);
        std::printf(" %7.2f | %6.1f |", t, megabytes / t);
        if (td > 0) std::printf(" %7.2fx |", t / td); else std::printf(" %8s |", "-");
        if (tt > 0) std::printf(" %6.2fx |", tt / t); else std::printf(" %7s |", "-");
        if (!c.cpuMsPerMb.empty()) std::printf(" %9.1f |", Median(c.cpuMsPerMb));
        else std::printf(" %9s |", "-");
        if (c.peakKb > 0) std::printf(" %5.1f MB |", double(c.peakKb) / 1024.0);
        else std::printf(" %8s |", "-");
        if (c.failed) std::printf(" (%d runs failed: %s)", c.failed, c.note.c_str());
        std::printf("\n");
      }
    }
  std::printf("\nCPU ms/MB and peak RSS are the relay's own processes (numtrap: the host "
              "alone, its shell and cat excluded; tmux: server and client).\n");
}
