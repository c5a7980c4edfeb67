#pragma once
// Runs one command on a fresh pseudo-terminal of a given size and drains its
// output as fast as it can: the terminal side costs nothing, so the time is
// the command's (and its relay's) alone. The terminal answers the queries a
// program sends at its start as xterm does, or never (a terminal that does
// not answer).
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

struct PtyResult {
  bool ok = false;          // ran to its end (exit status 0)
  double seconds = 0;       // start to end of output and exit
  double firstSeconds = -1; // start to the first bytes of the command's own output
  long long bytes = 0;      // bytes the terminal received
  int status = 0;           // wait status
  rusage usage{};           // of the command and everything it waited for
  long peakKb = 0;          // VmHWM of the command process itself, sampled
  std::string head;         // first bytes of output, for diagnostics
};

struct PtyCommand {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // NAME=value added to the environment, -NAME removed
  std::string dir;               // working folder, empty: ours
  int cols = 80;
  int rows = 25;
  double timeLimit = 600;        // seconds; the command is killed after it
  bool answer = true;            // the terminal answers queries as xterm does
  std::string firstBytes;        // how the output proper begins (for firstSeconds)
};

PtyResult RunOnPty(const PtyCommand& cmd);

// Peak RSS and CPU of any process, from /proc (0 when it is gone).
long ProcPeakKb(pid_t pid);
double ProcCpuSeconds(pid_t pid);  // user + system of the process itself
