// Judging from the environment and the terminal's answers whether
// Ctrl+Shift+A can reach us.
#include "platform/tsr/linux/HotKeyHint.h"

#include <gtest/gtest.h>

namespace termhost {
namespace {

TEST(HotKeyHintChoice, FromTheMultiplexer) {
  struct Case {
    const char *tmux, *sty, *term, *extended;
    HintReason reason;
    bool ask;
  } cases[] = {
      {"/tmp/tmux-1/default,1,0", nullptr, "screen", "off\n", HintReason::Tmux, false},
      {"/tmp/tmux-1/default,1,0", nullptr, "screen", "on\n", HintReason::None, false},
      {"/tmp/tmux-1/default,1,0", nullptr, "tmux-256color", "always\n", HintReason::None, false},
      {"/tmp/tmux-1/default,1,0", nullptr, "screen", "", HintReason::Tmux, false},  // no answer
      {"/tmp/tmux-1/default,1,0", "12.pts-0.host", "screen", "on\n", HintReason::Screen, false},
      {nullptr, "12.pts-0.host", "screen", "", HintReason::Screen, false},
      {"", nullptr, "screen.xterm-256color", "", HintReason::Screen, false},
      {nullptr, "", "xterm-256color", "", HintReason::None, true},
      {nullptr, nullptr, nullptr, "", HintReason::None, true},
  };
  for (const Case& c : cases) {
    bool ask = !c.ask;
    EXPECT_EQ(HintFromMultiplexer(c.tmux, c.sty, c.term, c.extended, &ask), c.reason)
        << (c.tmux ? c.tmux : "-") << " " << (c.sty ? c.sty : "-") << " " << (c.term ? c.term : "-");
    EXPECT_EQ(ask, c.ask);
  }
}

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
    a.deviceAttributes = true;
    EXPECT_EQ(TerminalReportsHotKey(a), c.reports) << c.version;
  }
}

TEST(HotKeyHintChoice, LinesNameTheFallbackKey) {
  EXPECT_EQ(HintLine(HintReason::None), "");
  for (HintReason r : {HintReason::Tmux, HintReason::Screen, HintReason::Terminal}) {
    EXPECT_NE(HintLine(r).find("Ctrl+\\"), std::string::npos);
    EXPECT_LE(HintLine(r).size(), 80u);
  }
  EXPECT_NE(HintLine(HintReason::Tmux).find("set -s extended-keys on"), std::string::npos);
}

}  // namespace
}  // namespace termhost
