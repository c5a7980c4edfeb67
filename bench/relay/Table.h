#pragma once
// Collects the runs of every (size, content, relay) cell and prints medians.
#include <map>
#include <string>
#include <tuple>
#include <vector>

struct CellKey {
  std::string size, content, relay;
  bool operator<(const CellKey& o) const {
    return std::tie(size, content, relay) < std::tie(o.size, o.content, o.relay);
  }
};

struct CellRuns {
  std::vector<double> seconds;
  std::vector<double> cpuMsPerMb;
  long peakKb = -1;
  int failed = 0;
  std::string note;
};

// The goals' lines for the summary of `make bench` (scripts/bench.sh): numtrap's
// time over the copy-relay floor's at each size and content, and its peak RSS at
// the smallest and the largest size, each with the peers beside it.
void PrintResults(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                  const std::vector<std::string>& contents, const std::vector<std::string>& relays);

void PrintTable(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                const std::vector<std::string>& contents, const std::vector<std::string>& relays,
                double megabytes, int rounds);
