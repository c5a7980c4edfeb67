#include "platform/tsr/linux/HotKeyHint.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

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

// A short command with its standard output on a pipe of ours (read end in
// *out); -1 when it cannot run. Its signals and mask are the defaults,
// whatever ours are.
pid_t Spawn(const char* const argv[], int* out) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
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
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  // the pipe stays non-blocking for us; the command's end has its own
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  *out = fds[0];
  return pid;
}

// Standard output of a short command, given up after limitMs (a tool's
// bounded wait; the host itself never waits for it).
std::string RunBounded(const char* const argv[], std::int64_t limitMs, std::size_t maxBytes) {
  int fd = -1;
  pid_t pid = Spawn(argv, &fd);
  if (pid < 0) return {};
  std::string out;
  bool ended = false;
  const std::int64_t deadline = NowMs() + limitMs;
  char buf[256];
  for (std::int64_t left; !ended && (left = deadline - NowMs()) > 0 && out.size() < maxBytes;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0) continue;
    long n = ReadSome(fd, buf, sizeof buf);
    if (n > 0) out.append(buf, std::size_t(n));
    ended = n == 0;
  }
  if (!ended) kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(fd);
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

// The lines at the cursor, where the banner ended and nothing came after it;
// else inserted on the rows after the banner, with the child's cursor, pen
// and modes put back as many rows lower. Not where the child has moved the
// banner away or uses the screen in its own way (the alternate screen, a
// region). False: not now (the child is inside a sequence), try again.
bool PlaceLines(const std::vector<std::string>& lines) {
  const termmodel::ScreenModel& m = Host.model;
  const HintWait& h = Host.hint;
  const termmodel::Cursor cur = m.GetCursor();
  const int n = int(lines.size());
  if (m.Generation() == h.generation && cur.row == h.row && cur.col == h.col) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    ToScreen(out);
    return true;
  }
  if (!m.InGround() || cur.pendingWrap) return false;
  const termmodel::ScrollRegion region = m.GetScrollRegion();
  const termmodel::Modes& modes = m.GetModes();
  const bool bannerInPlace = h.row == 0 || m.RowGeneration(h.row - 1) <= h.generation;
  if (modes.altScreen || modes.origin || region.top != 0 || region.bottom != m.Rows() - 1 ||
      cur.row < h.row || cur.row + n >= m.Rows() || !bannerInPlace)
    return true;  // no place for them
  std::string out = "\x1b[4l\x1b(B\x0f\x1b[?7l\x1b[0m\x1b[" + std::to_string(h.row + 1) + "H\x1b[" +
                    std::to_string(n) + "L";
  for (int i = 0; i < n; ++i) out += "\x1b[" + std::to_string(h.row + 1 + i) + "H" + lines[std::size_t(i)];
  ToScreen(out + m.SerializeState() + "\x1b[" + std::to_string(n) + "B");
  return true;
}

// What the environment and tmux's options tell: the lines to show, or the
// terminal asked.
void Decide(const TmuxOptions& options, std::int64_t nowMs) {
  HintWait& h = Host.hint;
  bool ask = false;
  HintReason reason = HintFromMultiplexer(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"), options, &ask);
  if (ask) {
    ToTerminal(std::string(HintQuery));
    StartAnswers(Host.answers, nowMs);
    h.asking = true;
    h.deadlineMs = nowMs + TerminalWaitMs;
    return;
  }
  if (std::string line = HintLine(reason); !line.empty()) h.lines.push_back(line);
  if (std::string esc = EscapeTimeLine(options); !esc.empty()) h.lines.push_back(esc);
  h.giveUpMs = nowMs + PlaceWaitMs;
}

// tmux has answered, or is given up on (killed: its pipe is still open, so
// it has not ended and been reaped meanwhile).
void EndTmux(bool answered, std::int64_t nowMs) {
  HintWait& h = Host.hint;
  if (!answered) kill(h.tmuxPid, SIGKILL);
  waitpid(h.tmuxPid, nullptr, answered ? WNOHANG : 0);  // else the relay's reaping had it
  close(h.tmuxFd);
  h.tmuxFd = -1;
  h.tmuxPid = -1;
  std::string text;
  text.swap(h.tmuxOut);
  Decide(ParseTmuxOptions(answered ? text : std::string()), nowMs);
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
  ForgetHotKeyHint();
  HintWait& h = Host.hint;
  const termmodel::Cursor cur = Host.model.GetCursor();
  h.pending = true;
  h.row = cur.row;
  h.col = cur.col;
  h.generation = Host.model.Generation();
  const std::int64_t now = NowMs();
  if (!Empty(std::getenv("TMUX")) && Empty(std::getenv("STY"))) {
    const char* const argv[] = {"tmux", "show", "-s", nullptr};
    h.tmuxPid = Spawn(argv, &h.tmuxFd);
    h.tmuxDeadlineMs = now + TmuxWaitMs;
    if (h.tmuxPid > 0) return;  // its answer comes in through the relay's wait
  }
  Decide(TmuxOptions{}, now);
}

int HotKeyHintFd() { return Host.hint.tmuxFd; }

void ReadHotKeyHint() {
  HintWait& h = Host.hint;
  if (h.tmuxFd < 0) return;
  char buf[1024];
  for (;;) {
    long n = ReadSome(h.tmuxFd, buf, sizeof buf);
    if (n < 0) return;  // the rest later
    if (n > 0) h.tmuxOut.append(buf, std::size_t(n));
    if (n == 0 || h.tmuxOut.size() >= TmuxOptionsMax) break;
  }
  EndTmux(true, NowMs());
}

void ServeHotKeyHint(std::int64_t nowMs) {
  HintWait& h = Host.hint;
  if (!h.pending || Host.inPopup) return;
  if (h.tmuxFd >= 0) {
    if (nowMs < h.tmuxDeadlineMs) return;
    ReadHotKeyHint();  // an end that came with the deadline counts
    if (h.tmuxFd >= 0) EndTmux(false, nowMs);
  }
  if (h.asking) {
    if (!Host.answers.answers.deviceAttributes && nowMs < h.deadlineMs) return;
    h.asking = false;
    const bool reports = TerminalReportsHotKey(Host.answers.answers);
    if (std::string line = HintLine(reports ? HintReason::None : HintReason::Terminal); !line.empty())
      h.lines.push_back(line);
    h.giveUpMs = nowMs + PlaceWaitMs;
  }
  if (nowMs < h.retryMs) return;
  if (!Host.hotLive || h.lines.empty() || PlaceLines(h.lines) || nowMs >= h.giveUpMs)
    h.pending = false;
  else
    h.retryMs = nowMs + RetryMs;
}

std::int64_t HotKeyHintWaitMs(std::int64_t nowMs) {
  const HintWait& h = Host.hint;
  if (!h.pending) return -1;
  std::int64_t at = h.retryMs;
  if (h.tmuxFd >= 0)
    at = h.tmuxDeadlineMs;
  else if (h.asking && !Host.answers.answers.deviceAttributes)
    at = h.deadlineMs;
  return at > nowMs ? at - nowMs : 0;
}

void ForgetHotKeyHint() {
  HintWait& h = Host.hint;
  if (h.tmuxFd >= 0) {
    kill(h.tmuxPid, SIGKILL);
    waitpid(h.tmuxPid, nullptr, 0);
    close(h.tmuxFd);
  }
  h = HintWait{};
}

}  // namespace termhost
