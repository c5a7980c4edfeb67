// For make demo: which hot key works in this terminal, decided as NUMTRAP
// decides it at load. Prints the key, then NUMTRAP's own hint lines (none
// where Ctrl+Shift+A arrives).
#include <fcntl.h>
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

// The terminal's answers to the queries, asked on /dev/tty (the script
// reads our output); keys typed meanwhile are dropped. Signals wait until
// the terminal is back in its mode.
HintAnswers AskTerminal() {
  AnswerFilter f;
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return f.answers;
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  termios saved;
  if (MakeRaw(tty, saved)) {
    StartAnswers(f, NowMs());
    WriteAll(tty, std::string(HintQuery));
    const std::int64_t deadline = NowMs() + WaitMs;
    std::string keys;
    char buf[256];
    for (std::int64_t left; !f.answers.deviceAttributes && (left = deadline - NowMs()) > 0;) {
      pollfd p{tty, POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) continue;
      long n = ReadSome(tty, buf, sizeof buf);
      if (n <= 0) break;
      FilterAnswers(f, buf, std::size_t(n), NowMs(), keys);
    }
    RestoreMode(tty, saved);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  close(tty);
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
