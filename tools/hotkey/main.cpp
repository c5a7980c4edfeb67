// For make demo: which hot key works in this terminal, decided as NUMTRAP
// decides it at load. Prints the key, then NUMTRAP's own hint lines (none
// where Ctrl+Shift+A arrives).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/tsr/linux/Answers.h"
#include "platform/tsr/linux/HotKeyHint.h"
#include "platform/tsr/linux/TermIo.h"

using namespace termhost;

namespace {

constexpr std::int64_t WaitMs = 500;

// The terminal's answers to the queries; keys typed meanwhile are dropped.
// Signals wait until the terminal is back in its mode.
HintAnswers AskTerminal() {
  AnswerFilter f;
  termios saved;
  if (!isatty(0) || !isatty(1)) return f.answers;
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  if (MakeRaw(0, saved)) {
    StartAnswers(f, NowMs());
    WriteAll(1, std::string(HintQuery));
    const std::int64_t deadline = NowMs() + WaitMs;
    std::string keys;
    char buf[256];
    for (std::int64_t left; !f.answers.deviceAttributes && (left = deadline - NowMs()) > 0;) {
      pollfd p{0, POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) continue;
      long n = ReadSome(0, buf, sizeof buf);
      if (n <= 0) break;
      FilterAnswers(f, buf, std::size_t(n), NowMs(), keys);
    }
    RestoreMode(0, saved);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return f.answers;
}

}  // namespace

int main() {
  TmuxOptions options;
  bool ask = false;
  HintReason reason = HintFromEnvironment(&options, &ask);
  if (ask && !TerminalReportsHotKey(AskTerminal())) reason = HintReason::Terminal;
  std::printf("%s\n", reason == HintReason::None ? "Ctrl+Shift+A" : "Ctrl+\\");
  for (const std::string& line : {HintLine(reason), EscapeTimeLine(options)})
    if (!line.empty()) std::printf("%s\n", line.c_str());
  return 0;
}
