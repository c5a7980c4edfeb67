// A loaded NUMTRAP in a tmux pane, with the sample screen of numbers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/Tmux.h"

namespace e2e {

inline constexpr int BarColor = 0x1B, AlertColor = 0x4F, OkColor = 0x2F, FrameColor = 0x1F,
                     KeyColor = 0x1E, NoticeColor = 0x0F, HighlightColor = 0x4F;

class Numtrap : public ::testing::Test {
 protected:
  Workspace ws;
  std::unique_ptr<Tmux> tm;
  int rows = 25;

  void Load(int paneRows = 25, const std::string& env = "",
            const std::string& args = "LIST.TXT 313 DETROIT.DAT") {
    rows = paneRows;
    tm = std::make_unique<Tmux>(rows, 80);
    tm->StartNumtrap(ws, args, env);
    ASSERT_TRUE(tm->WaitFor("Control-LeftShift-A to activate.")) << tm->Dump();
    ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  }

  // The shell waits at its prompt on the last line written.
  bool WaitPrompt() {
    return WaitUntil([&] {
      auto s = tm->Screen();
      for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (!it->empty()) return *it == "$";
      return false;
    });
  }

  void Shell(const std::string& command) {
    tm->Type(command);
    tm->Keys({"Enter"});
  }

  // The sample screen: rows 1 to 20, the prompt on row 21.
  void ShowNumbers() {
    Shell("clear; cat SCREEN.TXT");
    ASSERT_TRUE(tm->WaitForRow(20, "use your default area code.")) << tm->Dump();
    ASSERT_TRUE(WaitPrompt()) << tm->Dump();
  }

  bool BarUp() const { return tm->Row(rows).find("Num Trap 2.00") != std::string::npos; }

  void PopUp(const std::string& key = "C-S-a") {
    tm->Keys({key});
    ASSERT_TRUE(WaitUntil([&] { return BarUp(); })) << tm->Dump();
  }

  void Close() {
    tm->Keys({"Escape"});
    ASSERT_TRUE(WaitUntil([&] { return !BarUp(); })) << tm->Dump();
  }

  // Lines of the number log (UTF-8, LF) after its two header lines.
  std::vector<std::string> LogLines(const std::string& name = "LIST.TXT") const {
    std::vector<std::string> lines;
    std::string text = ws.Read(name);
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    if (lines.size() >= 2) lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
  }

  // Waits until the screen equals before; on a timeout, the rows that differ.
  std::string WaitScreen(const std::vector<std::string>& before) {
    const auto want = Canonical(before);
    if (WaitUntil([&] { return Canonical(tm->ScreenWithColours()) == want; })) return "";
    auto now = tm->ScreenWithColours();
    std::string diff;
    for (std::size_t r = 0; r < before.size() && r < now.size(); ++r)
      if (before[r] != now[r])
        diff += "row " + std::to_string(r + 1) + "\n was " + Printable(before[r]) + "\n now " +
                Printable(now[r]) + "\n";
    return diff.empty() ? "rows differ in number" : diff;
  }

  // Cells as text and colours; blank cells in the default colours at the end of
  // a row count as nothing (tmux tells cleared cells from written spaces).
  static std::vector<std::string> Canonical(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const auto& cells : ParseScreen(rows)) {
      std::size_t n = cells.size();
      while (n > 0 && cells[n - 1].ch == " " && cells[n - 1].fg < 0 && cells[n - 1].bg < 0 &&
             !cells[n - 1].reverse && !cells[n - 1].underline)
        --n;
      std::string row;
      for (std::size_t i = 0; i < n; ++i) {
        const ScreenCell& c = cells[i];
        row += c.ch + "{" + std::to_string(c.fg) + "," + std::to_string(c.bg) + "," +
               std::to_string(c.bold) + std::to_string(c.reverse) + std::to_string(c.underline) + "}";
      }
      out.push_back(row);
    }
    return out;
  }

  static std::string Printable(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\x1b' ? std::string("\\e") : std::string(1, c);
    return out;
  }

  bool WaitLogLines(std::size_t n) {
    return WaitUntil([&] { return LogLines().size() >= n; });
  }
};

}  // namespace e2e
