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

// Long enough for a terminal over a network link; the relay runs meanwhile.
// Later answers are still taken out of the input, but the line is decided.
constexpr std::int64_t TerminalWaitMs = 250;
// A child in the middle of a sequence when the line is due: how long the
// line waits for a place between sequences.
constexpr std::int64_t PlaceWaitMs = 2000;
constexpr std::int64_t RetryMs = 10;
constexpr std::int64_t TmuxWaitMs = 1000;
constexpr std::size_t TmuxOptionsMax = 16384;  // `tmux show -s` is some 1 KiB

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool Empty(const char* s) { return s == nullptr || *s == '\0'; }

// Terminals whose version answer tells they take modifyOtherKeys, which the
// host turns on while relaying.
constexpr std::string_view ReportingTerminals[] = {"XTerm(", "WezTerm", "mintty", "iTerm2", "foot("};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
  return s;
}

// Standard output of a short command, given up after limitMs; empty when it
// cannot run. Its signals and mask are the defaults, whatever ours are.
std::string RunBounded(const char* const argv[], std::int64_t limitMs, std::size_t maxBytes) {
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
    for (std::int64_t left; (left = deadline - NowMs()) > 0 && out.size() < maxBytes;) {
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

}  // namespace

TmuxOptions ParseTmuxOptions(std::string_view text) {
  TmuxOptions o;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    std::string_view name = line.substr(0, space), value = Trim(line.substr(space + 1));
    if (name == "extended-keys") {
      o.extendedKeys = value == "on" || value == "always";
    } else if (name == "escape-time") {
      o.escapeTimeMs = std::atoi(std::string(value).c_str());
    } else if (StartsWith(name, "terminal-overrides[")) {
      std::size_t at = value.find("Eneks=");
      if (at != std::string_view::npos && value.find(">4;2m", at) != std::string_view::npos)
        o.levelTwo = true;
    }
  }
  return o;
}

HintReason HintFromMultiplexer(const char* tmux, const char* sty, const char* term,
                               const TmuxOptions& tmuxOptions, bool* ask) {
  *ask = false;
  // screen anywhere on the way takes the key, whatever tmux does
  if (!Empty(sty)) return HintReason::Screen;
  if (!Empty(tmux)) {
    if (!tmuxOptions.extendedKeys) return HintReason::TmuxNoExtendedKeys;
    return tmuxOptions.levelTwo ? HintReason::None : HintReason::TmuxLevelOne;
  }
  if (term != nullptr && StartsWith(term, "screen")) return HintReason::Screen;
  *ask = true;
  return HintReason::None;
}

bool TerminalReportsHotKey(const HintAnswers& answers) {
  if (answers.modifyOtherKeys) return true;
  for (std::string_view name : ReportingTerminals)
    if (answers.version.find(name) != std::string::npos) return true;
  return false;
}

// Every text the hint lines show, in one place (the documentation quotes them).
std::string HintLine(HintReason reason) {
  switch (reason) {
    case HintReason::TmuxNoExtendedKeys:
      return "Hot key here: Ctrl+\\  (Ctrl+Shift+A: tmux set -s extended-keys on; man numtrap)";
    case HintReason::TmuxLevelOne:
      return "Hot key here: Ctrl+\\  (tmux gets Ctrl+Shift+A as Ctrl+A; xterm fix: man numtrap)";
    case HintReason::Screen:
      return "Hot key here: Ctrl+\\  (GNU screen takes Ctrl+Shift+A as its own Ctrl+A)";
    case HintReason::Terminal:
      return "Hot key here: Ctrl+\\  (this terminal does not report Ctrl+Shift+A)";
    case HintReason::None:
      break;
  }
  return {};
}

std::string EscapeTimeLine(const TmuxOptions& tmuxOptions) {
  if (tmuxOptions.escapeTimeMs <= EscapeTimeLimitMs) return {};
  return "Esc here: tmux holds it back " + std::to_string(tmuxOptions.escapeTimeMs) +
         " ms (tmux set -s escape-time 10)";
}

namespace {

// The line at the cursor, where the banner ended and nothing came after it;
// else inserted on the row after the banner, with the child's cursor, pen
// and modes put back one row lower. Not where the child has moved the banner
// away or uses the screen in its own way (the alternate screen, a region).
// False: not now (the child is inside a sequence), try again.
bool PlaceLine(const std::string& line) {
  const termmodel::ScreenModel& m = Host.model;
  const HintWait& h = Host.hint;
  const termmodel::Cursor cur = m.GetCursor();
  if (m.Generation() == h.generation && cur.row == h.row && cur.col == h.col) {
    ToScreen(line + "\r\n");
    return true;
  }
  if (!m.InGround() || cur.pendingWrap) return false;
  const termmodel::ScrollRegion region = m.GetScrollRegion();
  const termmodel::Modes& modes = m.GetModes();
  const bool bannerInPlace = h.row == 0 || m.RowGeneration(h.row - 1) <= h.generation;
  if (modes.altScreen || modes.origin || region.top != 0 || region.bottom != m.Rows() - 1 ||
      cur.row < h.row || cur.row + 1 >= m.Rows() || !bannerInPlace)
    return true;  // no place for it
  ToScreen("\x1b[4l\x1b(B\x0f\x1b[?7l\x1b[0m\x1b[" + std::to_string(h.row + 1) + "H\x1b[L" + line +
           m.SerializeState() + "\x1b[B");
  return true;
}

}  // namespace

HintReason HintFromEnvironment(TmuxOptions* tmuxOptions, bool* ask) {
  const char* tmux = std::getenv("TMUX");
  *tmuxOptions = TmuxOptions{};
  if (!Empty(tmux) && Empty(std::getenv("STY"))) {
    const char* const argv[] = {"tmux", "show", "-s", nullptr};
    *tmuxOptions = ParseTmuxOptions(RunBounded(argv, TmuxWaitMs, TmuxOptionsMax));
  }
  return HintFromMultiplexer(tmux, std::getenv("STY"), std::getenv("TERM"), *tmuxOptions, ask);
}

void StartHotKeyHint() {
  Host.hint = HintWait{};
  TmuxOptions options;
  bool ask = false;
  HintReason reason = HintFromEnvironment(&options, &ask);
  if (!ask) {
    std::string lines = HintLine(reason);
    if (!lines.empty()) lines += "\r\n";
    if (std::string esc = EscapeTimeLine(options); !esc.empty()) lines += esc + "\r\n";
    if (!lines.empty()) ToScreen(lines);
    return;
  }
  const std::int64_t now = NowMs();
  ToTerminal(std::string(HintQuery));
  StartAnswers(Host.answers, now);
  const termmodel::Cursor cur = Host.model.GetCursor();
  HintWait& h = Host.hint;
  h.pending = true;
  h.deadlineMs = now + TerminalWaitMs;
  h.giveUpMs = h.deadlineMs + PlaceWaitMs;
  h.row = cur.row;
  h.col = cur.col;
  h.generation = Host.model.Generation();
}

void ServeHotKeyHint(std::int64_t nowMs) {
  HintWait& h = Host.hint;
  if (!h.pending || Host.inPopup) return;
  const bool in = Host.answers.answers.deviceAttributes;
  if (nowMs < (in ? h.retryMs : h.deadlineMs)) return;
  if (!Host.hotLive) {
    h.pending = false;
    return;
  }
  const HintReason reason = TerminalReportsHotKey(Host.answers.answers) ? HintReason::None : HintReason::Terminal;
  const std::string line = HintLine(reason);
  if (line.empty() || PlaceLine(line) || nowMs >= h.giveUpMs)
    h.pending = false;
  else
    h.retryMs = h.deadlineMs = nowMs + RetryMs;
}

std::int64_t HotKeyHintWaitMs(std::int64_t nowMs) {
  const HintWait& h = Host.hint;
  if (!h.pending) return -1;
  const std::int64_t at = Host.answers.answers.deviceAttributes ? h.retryMs : h.deadlineMs;
  return at > nowMs ? at - nowMs : 0;
}

}  // namespace termhost
