#pragma once
// Where Ctrl+Shift+A cannot reach us, one line after the banner says which
// key does: tmux without extended keys, GNU screen, and terminals that can be
// seen not to report it. The judgements are pure; StartHotKeyHint asks the
// world (tmux within a short bounded wait; the terminal without waiting).
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tsr/linux/Answers.h"

namespace termhost {

enum class HintReason { None, TmuxNoExtendedKeys, TmuxLevelOne, Screen, Terminal };

// What tmux's server options (`tmux show -s`) tell about the keys we get.
struct TmuxOptions {
  bool extendedKeys = false;  // extended-keys on or always
  // A terminal-overrides entry that has tmux ask the outer terminal for
  // modifyOtherKeys level 2 (Eneks=\E[>4;2m); tmux 3.3 asks for level 1,
  // at which xterm sends Ctrl+Shift+A as Ctrl+A.
  bool levelTwo = false;
  int escapeTimeMs = -1;  // -1: not told
};
TmuxOptions ParseTmuxOptions(std::string_view showServerOptions);

// What a terminal multiplexer around us tells from the environment and, in
// tmux, from its server options (all unset when tmux did not answer).
// Unknown (the terminal decides) comes back as None with *ask set.
HintReason HintFromMultiplexer(const char* tmux, const char* sty, const char* term,
                               const TmuxOptions& tmuxOptions, bool* ask);

// The multiplexer's word from this process's environment, asking tmux for
// its options (bounded wait); *tmuxOptions as tmux told them.
HintReason HintFromEnvironment(TmuxOptions* tmuxOptions, bool* ask);

// Above this tmux's escape-time keeps Esc back long enough to be felt, and
// joins it to a key typed soon after.
inline constexpr int EscapeTimeLimitMs = 50;

// The queries we send a terminal: modifyOtherKeys, version, and the device
// attributes, which every terminal answers: last, so that its answer ends ours.
inline constexpr std::string_view HintQuery = "\x1b[?4m\x1b[>q\x1b[c";

// Whether the answers show a terminal that reports Ctrl+Shift+A; silence
// (no device attributes in time) counts as not reporting.
bool TerminalReportsHotKey(const HintAnswers& answers);

// The line for a reason; empty for None.
std::string HintLine(HintReason reason);

// The line about Esc in tmux: empty unless its escape-time is above the limit.
std::string EscapeTimeLine(const TmuxOptions& tmuxOptions);

// The lines waiting for tmux's options or the terminal's answers, and for a
// place on the screen.
struct HintWait {
  bool pending = false;
  pid_t tmuxPid = -1;           // `tmux show -s` running: its output comes on tmuxFd
  int tmuxFd = -1;
  std::int64_t tmuxDeadlineMs = 0;
  std::string tmuxOut;
  bool asking = false;          // the terminal's answers awaited
  std::int64_t deadlineMs = 0;  // silence by then: the terminal does not report the key
  std::vector<std::string> lines;  // decided, to be placed
  std::int64_t giveUpMs = 0;    // no safe place for them by then: they are left out
  std::int64_t retryMs = 0;     // the next look for a place between the child's sequences
  int row = 0, col = 0;         // the cursor after the banner
  std::uint64_t generation = 0; // the model's then
};

// Starts finding the reason: tmux is asked for its options and the terminal
// for its answers without waiting; both come in through the relay's wait.
// Where the environment alone tells, the lines are decided at once.
void StartHotKeyHint();
// The descriptor of tmux's answer while it is awaited (-1: none), and its
// bytes read when it polls readable.
int HotKeyHintFd();
void ReadHotKeyHint();
// In the relay: once tmux and the terminal have answered or their waits are
// over, the lines go in after the banner, above whatever the child has
// written since.
void ServeHotKeyHint(std::int64_t nowMs);
// Milliseconds until ServeHotKeyHint has something to do; -1 when nothing waits.
std::int64_t HotKeyHintWaitMs(std::int64_t nowMs);
// Stops what is still running for it (tmux); the state as before the start.
void ForgetHotKeyHint();

}  // namespace termhost
