#include "platform/tsr/linux/HotKeyHint.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/tsr/linux/HostState.h"
#include "platform/tsr/linux/Output.h"
#include "platform/tsr/linux/TermIo.h"

extern char** environ;

namespace termhost {
namespace {

// Long enough for a terminal over a network link, short enough not to be
// felt at the start; answers later than this reach the shell as input.
constexpr std::int64_t TerminalWaitMs = 250;
constexpr std::int64_t TmuxWaitMs = 1000;
constexpr std::size_t AnswerMax = 256;  // a longer "answer" is typed input

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool Empty(const char* s) { return s == nullptr || *s == '\0'; }

// Terminals whose version answer tells they take modifyOtherKeys, which the
// host turns on while relaying.
constexpr std::string_view ReportingTerminals[] = {"XTerm(", "WezTerm", "mintty", "iTerm2", "foot("};

// Length of the escape sequence at s[0] (ESC ...), 0 when it is cut off.
std::size_t SequenceLength(std::string_view s) {
  if (s.size() < 2) return 0;
  if (s[1] == '[') {
    for (std::size_t i = 2; i < s.size(); ++i)
      if (s[i] >= 0x40 && s[i] <= 0x7E) return i + 1;
    return 0;
  }
  if (s[1] == 'P') {  // a string, to ST (ESC \) or BEL
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size()) return s[i + 1] == '\\' ? i + 2 : i;
    }
    return 0;
  }
  return 1;  // ESC and whatever follows: a key, not an answer
}

// True when seq is one of our answers; it is then noted in answers.
bool NoteAnswer(std::string_view seq, HintAnswers& answers) {
  if (StartsWith(seq, "\x1b[>4") && seq.back() == 'm') {
    answers.modifyOtherKeys = true;
    return true;
  }
  if (StartsWith(seq, "\x1b[?") && seq.back() == 'c') {
    answers.deviceAttributes = true;
    return true;
  }
  if (StartsWith(seq, "\x1bP>|")) {
    std::string_view text = seq.substr(4);
    while (!text.empty() && (text.back() == '\\' || text.back() == '\x1b' || text.back() == '\a'))
      text.remove_suffix(1);
    answers.version.assign(text);
    return true;
  }
  return false;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

// Standard output of a short command, given up after limitMs; empty when it
// cannot run. Its signals and mask are the defaults, whatever ours are.
std::string RunBounded(const char* const argv[], std::int64_t limitMs) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    const std::int64_t deadline = NowMs() + limitMs;
    char buf[256];
    for (std::int64_t left; (left = deadline - NowMs()) > 0 && out.size() < AnswerMax;) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) continue;
      long n = ReadSome(fds[0], buf, sizeof buf);
      if (n == 0) break;
      if (n > 0) out.append(buf, std::size_t(n));
    }
    if (waitpid(pid, nullptr, WNOHANG) != pid) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  close(fds[0]);
  return out;
}

// Sends the queries and collects the answers until the device attributes
// come or the wait is over; keys typed meanwhile go on to the relay.
HintAnswers AskTerminal() {
  HintAnswers answers;
  ToTerminal(std::string(HintQuery));
  std::string pending;
  const std::int64_t deadline = NowMs() + TerminalWaitMs;
  char buf[512];
  for (std::int64_t left; !answers.deviceAttributes && (left = deadline - NowMs()) > 0;) {
    pollfd p{Host.in, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    long n = ReadSome(Host.in, buf, sizeof buf);
    if (n == 0) break;
    if (n > 0) pending.append(buf, std::size_t(n));
    TakeHintAnswers(pending, answers);
  }
  answers.rest += pending;
  if (!answers.rest.empty())
    FeedKeyInput(Host.keys, answers.rest.data(), answers.rest.size(), NowMs());
  return answers;
}

}  // namespace

HintReason HintFromMultiplexer(const char* tmux, const char* sty, const char* term,
                               std::string_view tmuxExtendedKeys, bool* ask) {
  *ask = false;
  // screen anywhere on the way takes the key, whatever tmux does
  if (!Empty(sty)) return HintReason::Screen;
  if (!Empty(tmux)) {
    std::string_view v = Trim(tmuxExtendedKeys);
    return v == "on" || v == "always" ? HintReason::None : HintReason::Tmux;
  }
  if (term != nullptr && StartsWith(term, "screen")) return HintReason::Screen;
  *ask = true;
  return HintReason::None;
}

void TakeHintAnswers(std::string& pending, HintAnswers& answers) {
  std::string_view s = pending;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t esc = s.find('\x1b', i);
    if (esc == std::string_view::npos) esc = s.size();
    answers.rest.append(s.substr(i, esc - i));
    i = esc;
    if (i == s.size()) break;
    std::size_t n = SequenceLength(s.substr(i));
    if (n == 0) {
      if (s.size() - i <= AnswerMax) break;  // the rest of it may yet come
      n = s.size() - i;
    }
    std::string_view seq = s.substr(i, n);
    if (!NoteAnswer(seq, answers)) answers.rest.append(seq);
    i += n;
  }
  pending.erase(0, i);
}

bool TerminalReportsHotKey(const HintAnswers& answers) {
  if (answers.modifyOtherKeys) return true;
  for (std::string_view name : ReportingTerminals)
    if (answers.version.find(name) != std::string::npos) return true;
  return false;
}

std::string HintLine(HintReason reason) {
  switch (reason) {
    case HintReason::Tmux:
      return "Hot key here: Ctrl+\\  (for Ctrl+Shift+A: tmux set -s extended-keys on)";
    case HintReason::Screen:
      return "Hot key here: Ctrl+\\  (GNU screen takes Ctrl+Shift+A as its own Ctrl+A)";
    case HintReason::Terminal:
      return "Hot key here: Ctrl+\\  (this terminal does not report Ctrl+Shift+A)";
    case HintReason::None:
      break;
  }
  return {};
}

void ShowHotKeyHint() {
  const char* tmux = std::getenv("TMUX");
  std::string extended;
  if (!Empty(tmux) && Empty(std::getenv("STY"))) {
    const char* const argv[] = {"tmux", "show", "-sv", "extended-keys", nullptr};
    extended = RunBounded(argv, TmuxWaitMs);
  }
  bool ask = false;
  HintReason reason = HintFromMultiplexer(tmux, std::getenv("STY"), std::getenv("TERM"), extended, &ask);
  if (ask && !TerminalReportsHotKey(AskTerminal())) reason = HintReason::Terminal;
  std::string line = HintLine(reason);
  if (!line.empty()) ToScreen(line + "\r\n");
}

}  // namespace termhost
