#include "platform/tsr/linux/Activation.h"

#include <poll.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/Keyboard.h"
#include "platform/pc/Video.h"
#include "platform/tsr/linux/ForegroundFolder.h"
#include "platform/tsr/linux/HostState.h"
#include "platform/tsr/linux/ModelToPc.h"
#include "platform/tsr/linux/Output.h"
#include "platform/tsr/linux/Relay.h"
#include "platform/tsr/linux/RestoreCells.h"
#include "platform/tsr/linux/TermIo.h"

namespace termhost {
namespace {

// How far the host reads on to reach a point between escape sequences.
constexpr int GroundBudgetBytes = 4096;
constexpr std::int64_t GroundBudgetMs = 100;

std::vector<std::uint8_t> cells;  // the display memory as last read

// Text as the BIOS writes it: replacing, ASCII, no margins in the way.
constexpr const char* PlainText = "\x1b[4l\x1b(B\x0f\x1b[?7h";

// The cursor put back at a place of the model's, its region's origin counted.
std::string CursorTo(const termmodel::Cursor& at) {
  int row = at.row;
  if (Host.model.GetModes().origin) row -= Host.model.GetScrollRegion().top;
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(at.col + 1) + "H";
}

void ReachGround() {
  const std::int64_t deadline = NowMs() + GroundBudgetMs;
  for (int budget = GroundBudgetBytes; budget > 0 && !Host.model.InGround() && !Host.ptyEof;) {
    char b;
    long n = ReadSome(Host.child.master, &b, 1);
    if (n == 1) {
      FromChild(&b, 1);
      --budget;
      continue;
    }
    if (n == 0) {
      Host.ptyEof = true;
      break;
    }
    std::int64_t left = deadline - NowMs();
    if (left <= 0) break;
    pollfd p{Host.child.master, POLLIN, 0};
    poll(&p, 1, int(left));
  }
}

FrameCursor PcCursor() {
  pc::HardwareCursor hw = pc::VideoHardwareCursor();
  return {hw.row, hw.col, hw.visible};
}

void DrawOriginal(int row, int col, int n, std::string& out, void*) {
  if (row >= Host.model.Rows() || col >= Host.model.Cols()) return;
  AppendRestoredCells(out, Host.model, row, col, std::min(n, Host.model.Cols() - col));
  out += DrawingModes;
}

void RenderNow() {
  ReadDisplay(Host.displaySeg, Host.render.rows, cells);
  std::string out;
  // after a resize the model no longer matches what the cells were
  OriginalDrawer drawer{Host.resized ? nullptr : DrawOriginal, nullptr};
  RenderFrame(Host.render, cells.data(), PcCursor(), out, &drawer);
  if (!out.empty()) ToTerminal(out);
}

}  // namespace

// Every cell we drew comes back from the model, then cursor, pen and modes.
void RestoreFromModel() {
  std::string out;
  const termmodel::ScreenModel& m = Host.model;
  if (Host.resized) {
    out = RestoredRegion(m, 0, 0, m.Rows(), m.Cols());
  } else {
    const RenderState& st = Host.render;
    for (int r = 0; r < st.rows; ++r) {
      const int row = TermRowOf(st, r);
      if (row < 0 || row >= m.Rows()) continue;
      const std::uint8_t* t = &st.touched[std::size_t(r) * PcColumns];
      int first = -1, last = -1;
      for (int c = 0; c < PcColumns; ++c) {
        if (!t[c]) continue;
        if (first < 0) first = c;
        last = c;
      }
      if (first >= 0 && first < m.Cols())
        AppendRestoredCells(out, m, row, first, std::min(last, m.Cols() - 1) - first + 1);
    }
    out += m.SerializeState();
  }
  ToTerminal(out);
}

namespace {

// Keys that are no PC key but answers or reports for the child (focus,
// mouse, replies to its queries) reach it after the activation.
bool ForChild(const KeyToken& t) {
  return t.kind == KeyTokenKind::Csi || t.kind == KeyTokenKind::Raw;
}

}  // namespace

void RepaintActivation() {
  InvalidateRender(Host.render, Host.rows, Host.cols);
  // What lies outside display memory is stale (a reflow, a grown terminal);
  // the model comes back whole when the bar closes.
  // Line by line: a whole-screen erase would put the bar into the scrollback.
  std::string blank = "\x1b[0m";
  for (int r = 1; r <= Host.rows; ++r) blank += "\x1b[" + std::to_string(r) + "H\x1b[2K";
  ToTerminal(blank);
  ToTerminal(DrawingModes);
  RenderNow();
}

bool NextKeyHook(void*) {
  if (!Host.inPopup) return false;
  RenderNow();
  for (;;) {
    KeyToken t;
    while (NextKeyToken(Host.keys, NowMs(), t)) {
      if (IsHotKey(t, Host.hot)) continue;  // no second bar while one is up
      SplitEscFromAlt(t, Host.keys);
      PcKey k;
      if (PcKeyOf(t, k)) {
        pc::KeyboardPush(k.ch, k.scan);
        return true;
      }
      if (ForChild(t)) QueueToChild(t.raw.data(), t.raw.size());
    }
    WaitForTerminal(KeyInputWaitMs(Host.keys, NowMs()));
  }
}

void Activate() {
  // Refused (too narrow) or no safe moment soon: dropped with the refusal
  // tone, as on the PC, sounded once the child's sequence is over (a BEL
  // inside it would end it).
  if (Host.cols >= PcColumns) ReachGround();
  if (Host.cols < PcColumns || !Host.model.InGround()) {
    if (Host.model.InGround())
      KitRefusalTone();
    else
      Host.bellPending = true;
    return;
  }
  const int rows = PcRowsFor(Host.model.Rows());
  SetBiosForActivation(Host.model, rows, Host.mono);
  std::vector<std::uint8_t> wide;
  CopyModelToPc(Host.model, rows, Host.displaySeg, Host.mono, wide);
  ReadDisplay(Host.displaySeg, rows, cells);
  BeginRender(Host.render, rows, Host.rows, Host.cols, Host.mono, cells.data(), wide);
  ToTerminal(DrawingModes);
  pc::KeyboardClear();
  PushKittyKeys();
  Host.inPopup = true;
  Host.resized = false;
  FollowForegroundFolder(Host.child.master);
  if (KitRoutine popup = Host.routines[KitSlotPopup]) popup();
  ForgetForegroundFolder();
  Host.inPopup = false;
  PopKittyKeys();
  RestoreFromModel();
  Host.resized = false;
  if (Host.unloadRequested && !Host.unloaded) Unload();
}

void Unload() {
  Host.unloaded = true;
  Host.hotLive = false;
  Host.keys.notAfterEsc = 0;
  termmodel::Cursor cur = Host.model.GetCursor();
  pc::VideoSetCursorPos(0, std::uint8_t(std::min(cur.row, 255)),
                        std::uint8_t(std::min(cur.col, PcColumns - 1)));
  Host.consoleAttr = -1;
  // The notice is plain text whatever the child left in force (insert mode, a
  // graphics charset); after it the child's pen, charsets and modes are back,
  // with the cursor where the notice ended. Its line ends end a pending wrap.
  termmodel::ScreenModel child(Host.model.Rows(), Host.model.Cols());
  child.Feed(Host.model.SerializeState());
  child.Feed("\r");
  ToScreen(PlainText);
  if (KitNoticeRoutine notice = Host.notices[KitSlotNotice]) notice(true);
  ToScreen("\x1b[0m");
  ToScreen(child.SerializeState() + CursorTo(Host.model.GetCursor()));
  CloseListener(Host.listener);
  StopKeyReporting();
}

}  // namespace termhost
