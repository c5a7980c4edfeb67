// Differential check with tmux as the oracle: each recorded session is replayed
// into the model and into a tmux pane of the same size, and the screens are
// compared cell by cell (text, colours, attributes) along with cursor and modes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "termmodel/ScreenModel.h"
#include "tests/support/Programs.h"

namespace termmodel {
namespace {

namespace fs = std::filesystem;

const fs::path kSessions = fs::path(NUMTRAP_SOURCE_DIR) / "tests/termmodel/sessions";

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Run(const std::string& cmd) {
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// One tmux server of our own for the whole test program. A session that stays
// keeps it alive between replays (a server that exits while the next replay
// starts one is a race).
class Tmux {
 public:
  Tmux() : sock_("term-model-diff-" + std::to_string(getpid())) {
    support::FindProgram("tmux");
    Run(Cmd("new-session -d -s keep -x 20 -y 5 'exec sleep 100000'"));
  }
  ~Tmux() { Run(Cmd("kill-server") + " 2>/dev/null"); }
  std::string Cmd(const std::string& args) const {
    return "tmux -L " + sock_ + " -f /dev/null " + args;
  }

 private:
  std::string sock_;
};

struct PaneState {
  std::string capture;  // capture-pane -p -e -N
  int cursorX = 0, cursorY = 0;
  bool cursorVisible = true, alt = false, insert = false, appCursor = false, appKeypad = false,
       wrap = true, origin = false;
};

// Replays the file into a fresh pane and waits until tmux has taken all of it.
bool Replay(const Tmux& tmux, const fs::path& file, int rows, int cols, PaneState* st) {
  fs::path done = fs::temp_directory_path() / ("term-model-diff-" + std::to_string(getpid()) + ".done");
  fs::remove(done);
  std::string inner = "stty raw -echo; cat " + Quote(file.string()) + "; touch " +
                      Quote(done.string()) + "; exec sleep 100000";
  Run(tmux.Cmd("kill-session -t diff 2>/dev/null"));
  Run(tmux.Cmd("new-session -d -s diff -x " + std::to_string(cols) + " -y " +
               std::to_string(rows) + " " + Quote(inner)));
  using Clock = std::chrono::steady_clock;
  auto limit = Clock::now() + std::chrono::seconds(60);  // generous: ctest runs many tests at once
  while (!fs::exists(done)) {
    if (Clock::now() > limit) {
      ADD_FAILURE() << "the pane did not finish: " << Run(tmux.Cmd("list-panes -a 2>&1"));
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // the pane may still be parsing: wait for the capture to settle
  std::string last;
  int same = 0;
  while (same < 3) {
    if (Clock::now() > limit) {
      ADD_FAILURE() << "the capture did not settle";
      return false;
    }
    std::string cap = Run(tmux.Cmd("capture-pane -p -e -N -t diff"));
    same = cap == last ? same + 1 : 0;
    last = cap;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  st->capture = last;
  std::string f = Run(tmux.Cmd(
      "display -p -t diff '#{cursor_x} #{cursor_y} #{cursor_flag} #{alternate_on} "
      "#{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{wrap_flag} #{origin_flag} "
      "#{pane_width} #{pane_height}'"));
  int v[11] = {};
  std::istringstream in(f);
  for (int& x : v) in >> x;
  st->cursorX = v[0];
  st->cursorY = v[1];
  st->cursorVisible = v[2];
  st->alt = v[3];
  st->insert = v[4];
  st->appCursor = v[5];
  st->appKeypad = v[6];
  st->wrap = v[7];
  st->origin = v[8];
  fs::remove(done);
  return v[9] == cols && v[10] == rows;
}

// tmux's capture as cells: its lines carry SGR changes from one cell to the next
// (across lines too), so feeding them row by row into a fresh model rebuilds the
// cells it reports. Cells past the end of a captured line are unknown. Two quirks
// of tmux 3.3's capture: line drawing characters come between SO and SI (G1 taken
// as DEC graphics), and overline is written "5:3" instead of 53.
std::string FixCaptureLine(std::string line) {
  for (size_t at; (at = line.find("\x1b[5:3m")) != std::string::npos;) line.replace(at, 6, "\x1b[53m");
  return line;
}

struct Captured {
  ScreenModel cells;
  std::vector<int> reported;  // per row: columns the capture covered
};

Captured FromCapture(const std::string& cap, int rows, int cols) {
  Captured c{ScreenModel(rows, cols), std::vector<int>(size_t(rows), 0)};
  c.cells.Feed("\x1b)0");
  std::istringstream in(cap);
  std::string line;
  for (int r = 0; r < rows && std::getline(in, line); ++r) {
    c.cells.Feed("\x1b[" + std::to_string(r + 1) + ";1H");
    c.cells.Feed(FixCaptureLine(line));
    Cursor cur = c.cells.GetCursor();
    c.reported[size_t(r)] = cur.pendingWrap ? cols : (cur.row == r ? cur.col : cols);
  }
  return c;
}

std::string Describe(const Cell& c) {
  std::ostringstream s;
  s << "U+" << std::hex << uint32_t(c.ch) << std::dec << " w" << int(c.width) << " marks "
    << int(c.nmarks) << " fg " << std::hex << c.pen.fg.bits << " bg " << c.pen.bg.bits
    << " attrs " << c.pen.attrs << std::dec;
  return s.str();
}

// Cells tmux reports must match in text, width, colours and attributes; blanks
// only in text (tmux does not report the colour of cells that were only cleared),
// and the underline colour is not in its capture at all.
bool SameCell(const Cell& model, const Cell& tmux) {
  if (model.ch != tmux.ch || model.width != tmux.width || model.nmarks != tmux.nmarks) return false;
  for (int i = 0; i < model.nmarks; ++i)
    if (model.marks[i] != tmux.marks[i]) return false;
  if (model.ch == U' ' && model.pen.attrs == 0 && tmux.pen.attrs == 0) return true;
  return model.pen.fg == tmux.pen.fg && model.pen.bg == tmux.pen.bg &&
         model.pen.attrs == tmux.pen.attrs;
}

// Where tmux is not xterm: EL at a pending wrap. xterm (and the model) erase the
// last column and end the pending wrap; tmux leaves both. top writes full rows
// followed by CSI K, so its last column is blank in xterm and kept in tmux.
bool TmuxKeepsLastColumn(const Cell& model, int col, int cols) {
  return col == cols - 1 && model == Cell{};
}

struct Session {
  std::string name;
  int rows, cols;
};

std::vector<Session> Sessions() {
  std::vector<Session> out;
  for (const auto& e : fs::directory_iterator(kSessions)) {
    std::string n = e.path().filename().string();
    int cols = 0, rows = 0;
    auto dot = n.find('.');
    if (dot == std::string::npos || n.size() < 11 || n.substr(n.size() - 11) != ".typescript") continue;
    if (std::sscanf(n.c_str() + dot + 1, "%dx%d", &cols, &rows) != 2) continue;
    out.push_back({n, rows, cols});
  }
  std::sort(out.begin(), out.end(), [](const Session& a, const Session& b) { return a.name < b.name; });
  return out;
}

// The model and the pane after the same bytes, compared.
void Compare(const ScreenModel& model, const PaneState& st, int rows, int cols) {
  Captured cap = FromCapture(st.capture, rows, cols);
  int bad = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell& m = model.At(r, c);
      bool reported = c < cap.reported[size_t(r)];
      const Cell& t = reported ? cap.cells.At(r, c) : Cell{};
      bool same = reported ? SameCell(m, t) : (m.ch == U' ' && m.nmarks == 0);
      if (!same && TmuxKeepsLastColumn(m, c, cols)) same = true;
      if (!same && ++bad <= 5)
        ADD_FAILURE() << "cell " << r << "," << c << ": model " << Describe(m) << ", tmux "
                      << (reported ? Describe(t) : "not reported");
    }
  }
  EXPECT_EQ(bad, 0) << "cells that differ";
  Cursor cur = model.GetCursor();
  const Modes& md = model.GetModes();
  // tmux reports a pending wrap as the column after the last
  EXPECT_EQ(cur.pendingWrap ? cols : cur.col, st.cursorX);
  EXPECT_EQ(cur.row, st.cursorY);
  EXPECT_EQ(cur.visible, st.cursorVisible);
  EXPECT_EQ(md.altScreen, st.alt);
  EXPECT_EQ(md.insert, st.insert);
  EXPECT_EQ(md.appCursorKeys, st.appCursor);
  EXPECT_EQ(md.appKeypad, st.appKeypad);
  EXPECT_EQ(md.autowrap, st.wrap);
  EXPECT_EQ(md.origin, st.origin);
}

// Each session is compared at a third, at two thirds (moved on to the next place
// between escape sequences) and at its end.
TEST(TmuxDiff, RecordedSessionsMatchTmux) {
  ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is needed (scripts/install-deps.sh)";
  std::vector<Session> sessions = Sessions();
  ASSERT_GE(sessions.size(), 7u);
  Tmux tmux;
  fs::path part = fs::temp_directory_path() / ("term-model-diff-" + std::to_string(getpid()) + ".part");
  for (const Session& s : sessions) {
    std::string bytes = Slurp(kSessions / s.name);
    ScreenModel model(s.rows, s.cols);
    size_t fed = 0;
    for (int third = 1; third <= 3; ++third) {
      SCOPED_TRACE(s.name + " part " + std::to_string(third) + " of 3");
      size_t cut = third == 3 ? bytes.size() : bytes.size() * size_t(third) / 3;
      model.Feed(bytes.data() + fed, cut - fed);
      while (!model.InGround() && cut < bytes.size()) model.Feed(&bytes[cut++], 1);
      fed = cut;
      {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(cut));
      }
      PaneState st;
      ASSERT_TRUE(Replay(tmux, part, s.rows, s.cols, &st)) << "tmux did not take the session";
      Compare(model, st, s.rows, s.cols);
    }
  }
  fs::remove(part);
}

}  // namespace
}  // namespace termmodel
