// Judging from the environment and the terminal's answers whether
// Ctrl+Shift+A can reach us.
#include "platform/tsr/linux/HotKeyHint.h"

#include <gtest/gtest.h>

namespace termhost {
namespace {

// `tmux show -s` as tmux 3.3a prints it, in part.
const char* const ShowOn =
    "escape-time 500\nexit-empty on\nextended-keys on\nfocus-events off\n"
    "terminal-features[0] xterm*:clipboard:ccolour:cstyle:focus:title\n";
// The doubled escapes leave two backslashes before E in the string. It is the 2 in "[>4;2m" that
// makes levelTwo true; the same override with a 1, tried at the end of the next test, leaves it
// false.
const char* const ShowLevelTwo =
    "escape-time 0\nextended-keys always\nterminal-overrides[0] \"xterm*:Eneks=\\\\E[>4;2m\"\n";
const char* const ShowOff = "escape-time 10\nextended-keys off\n";

TEST(HotKeyHintChoice, TmuxOptions) {
  TmuxOptions on = ParseTmuxOptions(ShowOn);
  EXPECT_TRUE(on.extendedKeys);
  EXPECT_FALSE(on.levelTwo);
  EXPECT_EQ(on.escapeTimeMs, 500);
  TmuxOptions two = ParseTmuxOptions(ShowLevelTwo);
  EXPECT_TRUE(two.extendedKeys);
  EXPECT_TRUE(two.levelTwo);
  EXPECT_EQ(two.escapeTimeMs, 0);
  TmuxOptions none = ParseTmuxOptions("");  // tmux did not answer
  EXPECT_FALSE(none.extendedKeys);
  // -1 marks an unknown time and must stay apart from 0, which a real answer can hold, as in
  // ShowLevelTwo.
  EXPECT_EQ(none.escapeTimeMs, -1);
  // level 1 asked for explicitly is still level 1
  EXPECT_FALSE(ParseTmuxOptions("terminal-overrides[0] \"xterm*:Eneks=\\\\E[>4;1m\"\n").levelTwo);
}

// Each row gives the three environment values and tmux's answer. A filled sty outranks tmux, even
// one that is set up fully, and an empty string counts the same as an unset variable: with tmux ""
// the term beginning with "screen" decides. The terminal itself is to be asked only when no
// multiplexer is found.
TEST(HotKeyHintChoice, FromTheMultiplexer) {
  const char* tmux = "/tmp/tmux-1/default,1,0";
  struct Case {
    const char *tmux, *sty, *term, *show;
    HintReason reason;
    bool ask;
  } cases[] = {
      {tmux, nullptr, "screen", ShowOff, HintReason::TmuxNoExtendedKeys, false},
      {tmux, nullptr, "screen", ShowOn, HintReason::TmuxLevelOne, false},
      {tmux, nullptr, "tmux-256color", ShowLevelTwo, HintReason::None, false},
      {tmux, nullptr, "screen", "", HintReason::TmuxNoExtendedKeys, false},  // no answer
      {tmux, "12.pts-0.host", "screen", ShowLevelTwo, HintReason::Screen, false},
      {nullptr, "12.pts-0.host", "screen", "", HintReason::Screen, false},
      {"", nullptr, "screen.xterm-256color", "", HintReason::Screen, false},
      {nullptr, "", "xterm-256color", "", HintReason::None, true},
      {nullptr, nullptr, nullptr, "", HintReason::None, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a row passes only if HintFromMultiplexer
    // writes the flag itself, whichever way it decides.
    bool ask = !c.ask;
    EXPECT_EQ(HintFromMultiplexer(c.tmux, c.sty, c.term, ParseTmuxOptions(c.show), &ask), c.reason)
        << (c.tmux ? c.tmux : "-") << " " << (c.sty ? c.sty : "-") << " " << (c.term ? c.term : "-");
    EXPECT_EQ(ask, c.ask);
  }
}

// One sign is enough: the modifyOtherKeys answer with no version at all, or a version text that
// names a terminal known to report the key. The tmux and kitty rows show that having a version is
// not enough.
TEST(HotKeyHintChoice, WhichTerminalsReportTheKey) {
  struct Case {
    bool modifyOtherKeys;
    const char* version;
    bool reports;
  } cases[] = {
      {true, "", true},          {false, "XTerm(379)", true}, {false, "WezTerm 20240203", true},
      {false, "foot(1.13.1)", true}, {false, "tmux 3.3a", false}, {false, "kitty(0.26.5)", false},
      {false, "", false},
  };
  for (const Case& c : cases) {
    HintAnswers a;
    a.modifyOtherKeys = c.modifyOtherKeys;
    a.version = c.version;
    // Set in every row, so the results differ only through modifyOtherKeys and version.
    a.deviceAttributes = true;
    EXPECT_EQ(TerminalReportsHotKey(a), c.reports) << c.version;
  }
}

TEST(HotKeyHintChoice, LinesNameTheKeyThatWorksAndWhatToSet) {
  EXPECT_EQ(HintLine(HintReason::None), "");
  for (HintReason r : {HintReason::TmuxNoExtendedKeys, HintReason::TmuxLevelOne, HintReason::Screen,
                       HintReason::Terminal}) {
    // rfind with position 0 can match only at the start, so this checks a prefix and does not find
    // the text further on.
    EXPECT_EQ(HintLine(r).rfind("Hot key here: Ctrl+\\  (", 0), 0u) << HintLine(r);
    // A hint has to fit on one row of an 80-column terminal.
    EXPECT_LE(HintLine(r).size(), 80u) << HintLine(r);
  }
  EXPECT_NE(HintLine(HintReason::TmuxNoExtendedKeys).find("tmux set -s extended-keys on"),
            std::string::npos);
  EXPECT_NE(HintLine(HintReason::TmuxLevelOne).find("man numtrap"), std::string::npos);
}

// The limit itself is still accepted and one millisecond more is not. As EscapeTimeLimitMs + 1 has
// to print as 51, the limit is 50.
TEST(HotKeyHintChoice, EscapeTimeLineAboveTheLimitOnly) {
  struct Case {
    int escapeTimeMs;
    const char* line;
  } cases[] = {
      {500, "Esc here: tmux holds it back 500 ms (tmux set -s escape-time 10)"},
      {EscapeTimeLimitMs + 1, "Esc here: tmux holds it back 51 ms (tmux set -s escape-time 10)"},
      {EscapeTimeLimitMs, ""},
      {0, ""},
      {-1, ""},  // not in tmux, or no answer
  };
  for (const Case& c : cases) {
    TmuxOptions o;
    o.escapeTimeMs = c.escapeTimeMs;
    EXPECT_EQ(EscapeTimeLine(o), c.line) << c.escapeTimeMs;
  }
}

}  // namespace
}  // namespace termhost
