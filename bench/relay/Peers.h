#pragma once
// The relays under test: each runs `cat FILE` on a pseudo-terminal of the
// given size, through itself, and says what the relay cost.
#include "bench/relay/PtyRun.h"

#include <string>
#include <vector>

struct RelayRun {
  PtyResult pty;
  bool valid = false;       // ran to the end and delivered the whole file
  double relayCpu = -1;     // seconds of CPU the relay itself used, -1 unknown
  double childCpu = -1;     // and its child (the shell and cat), -1 unknown
  long relaySwitches = -1;  // context switches of the relay itself, -1 unknown
  long relayPeakKb = -1;    // peak RSS of the relay's processes, -1 unknown
  std::string note;         // why a run is not valid
};

struct Relay {
  std::string name;
  bool (*available)(const std::string& scratch);
  RelayRun (*run)(const std::string& file, long long fileBytes, int cols, int rows,
                  const std::string& scratch);
};

// direct, the two floors, numtrap (on a terminal that answers and on one that
// never does), tmux, screen, dtach.
std::vector<Relay> AllRelays();

// The numtrap run uses this program as its shell: with BENCH_CAT_FILE set,
// main() runs `cat` of that file and writes its own CPU and context switches
// (cat's included) to BENCH_CAT_RESULT.
int CatShellMain();
void SetNumtrapPaths(const std::string& numtrap, const std::string& cityTable,
                     const std::string& self);
