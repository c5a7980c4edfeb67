#pragma once
// numtrap on a pseudo-terminal that this program plays the terminal of:
// keys go in, every output byte is read at once and time-stamped.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

using Clock = std::chrono::steady_clock;

struct Session {
  pid_t pid = -1;
  int master = -1;
  std::string seen;              // output since the last Mark()
  Clock::time_point lastByte{};  // arrival of the latest output
  long long total = 0;
};

bool StartSession(Session& s, const std::vector<std::string>& argv,
                  const std::vector<std::string>& env, const std::string& dir, int cols, int rows);
void SendKeys(Session& s, const std::string& bytes);
void Mark(Session& s);  // forget the output seen so far

// Reads until `text` has been seen since the last Mark() (true), or the time
// limit passes or the session ends (false).
bool WaitFor(Session& s, const std::string& text, double limitSeconds);
// Reads until no output has come for `quietMs`; false on the time limit.
bool WaitQuiet(Session& s, int quietMs, double limitSeconds);
// Reads until at least `bytes` more bytes have come.
bool WaitBytes(Session& s, long long bytes, double limitSeconds);
void EndSession(Session& s);  // SIGTERM, then SIGKILL after a while
