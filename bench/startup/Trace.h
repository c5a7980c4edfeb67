#pragma once
// Follows the system calls of one numtrap load on a pseudo-terminal (ptrace, the
// program only, not its shell) until the shell's prompt shows.
#include <string>
#include <vector>

struct LoadTrace {
  bool ok = false;
  std::string note;       // why not ok
  int bannerWrites = -1;  // terminal writes from the banner's first byte to its last
  int cityReads = -1;     // read calls on NUMTRAP.DAT
  int localReads = -1;    // read calls on the local data file
  int callsBeforeFork = -1;  // system calls from exec to the shell's fork
  int callsToPrompt = -1;    // and to the shell's prompt
};

LoadTrace TraceLoad(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& dir, const std::string& prompt);
