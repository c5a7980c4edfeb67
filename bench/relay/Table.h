#pragma once
// Collects the runs of every (size, content, relay) cell and prints medians
// and minimums.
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
  std::vector<double> seconds;       // start to the end of the output
  std::vector<double> firstSeconds;  // start to the output's first bytes
  std::vector<double> cpuMsPerMb;    // the relay's own CPU
  std::vector<double> childMsPerMb;  // the child's (shell and cat)
  std::vector<double> switches;      // the relay's context switches
  std::vector<double> loads;         // the 1-minute load average at each run
  long peakKb = -1;
  int failed = 0;
  std::string note;
};

double Median(std::vector<double> v);
double Minimum(const std::vector<double>& v);

// The goals' lines for the summary of `make bench` (scripts/bench.sh): numtrap's
// time over the ring floor's at each size and content (on a terminal that
// answers its queries and on one that never does), its start to the first
// byte, and its peak RSS at the smallest and the largest size, each with the
// peers beside it.
void PrintResults(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                  const std::vector<std::string>& contents, const std::vector<std::string>& relays);

void PrintTable(const std::map<CellKey, CellRuns>& cells, const std::vector<std::string>& sizes,
                const std::vector<std::string>& contents, const std::vector<std::string>& relays,
                double megabytes, int rounds, const std::string& cores);
