#pragma once
// Where Ctrl+Shift+A cannot reach us, one line after the banner says which
// key does: tmux without extended keys, GNU screen, and terminals that can be
// seen not to report it. The judgements are pure; ShowHotKeyHint asks the
// world (tmux, the terminal) within a short bounded wait.
#include <string>
#include <string_view>

namespace termhost {

enum class HintReason { None, Tmux, Screen, Terminal };

// What a terminal multiplexer around us tells from the environment and, in
// tmux, from `tmux show -sv extended-keys` (empty when tmux did not answer).
// Unknown (the terminal decides) comes back as None with *ask set.
HintReason HintFromMultiplexer(const char* tmux, const char* sty, const char* term,
                               std::string_view tmuxExtendedKeys, bool* ask);

// The queries we send a terminal: modifyOtherKeys, version, and the device
// attributes, which every terminal answers and so ends the wait.
inline constexpr std::string_view HintQuery = "\x1b[?4m\x1b[>q\x1b[c";

// Answers to HintQuery cut out of what the terminal sent. Bytes that are no
// answer (keys typed meanwhile) stay in rest, in their order.
struct HintAnswers {
  bool modifyOtherKeys = false;  // CSI > 4 ; n m
  std::string version;           // the text of DCS > | text ST
  bool deviceAttributes = false; // CSI ? ... c: the last answer has come
  std::string rest;
};
// Takes the answers out of bytes (all the terminal sent so far). An answer
// cut off at the end stays in pending for the next call.
void TakeHintAnswers(std::string& pending, HintAnswers& answers);

// Whether the answers show a terminal that reports Ctrl+Shift+A; silence
// (no device attributes in time) counts as not reporting.
bool TerminalReportsHotKey(const HintAnswers& answers);

// The line for a reason; empty for None.
std::string HintLine(HintReason reason);

// Finds the reason and writes its line at the cursor (after the banner).
void ShowHotKeyHint();

}  // namespace termhost
