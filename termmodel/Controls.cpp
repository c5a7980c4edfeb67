// C0 and C1 controls, ESC sequences, and the cursor motions they share with CSI.
#include <algorithm>

#include "termmodel/Impl.h"

namespace termmodel {

using Impl = ScreenModel::Impl;

// Vertical motion stops at the margins when the cursor is inside them, else at the
// screen's edges.
int Impl::TopLimit() const { return cursor.row >= region.top ? region.top : 0; }
int Impl::BottomLimit() const { return cursor.row <= region.bottom ? region.bottom : rows - 1; }

void Impl::MoveTo(int r, int c) {
  cursor.row = std::clamp(r, 0, rows - 1);
  cursor.col = std::clamp(c, 0, cols - 1);
  cursor.pendingWrap = false;
}

void Impl::MoveToOrigin(int r, int c) {
  if (modes.origin) MoveTo(std::clamp(r + region.top, region.top, region.bottom), c);
  else MoveTo(r, c);
}

// Index: down one row, scrolling the region at its bottom margin.
void Impl::LineFeed() {
  if (cursor.row == region.bottom) ScrollUp(region.top, region.bottom, 1);
  else if (cursor.row < rows - 1) ++cursor.row;
}

void Impl::ReverseIndex() {
  cursor.pendingWrap = false;
  if (cursor.row == region.top) ScrollDown(region.top, region.bottom, 1);
  else if (cursor.row > 0) --cursor.row;
}

void Impl::CarriageReturn() {
  cursor.col = 0;
  cursor.pendingWrap = false;
}

// At a pending wrap the cursor is still on the last column: BS leaves it, going one
// column left (xterm).
void Impl::Backspace() {
  cursor.pendingWrap = false;
  if (cursor.col > 0) --cursor.col;
}

// A wrap stays pending: the cursor is on the last column and a tab cannot move it.
void Impl::Tab(int n) {
  while (n-- > 0 && cursor.col < cols - 1) {
    int c = cursor.col + 1;
    while (c < cols - 1 && !tabs[size_t(c)]) ++c;
    cursor.col = c;
  }
}

void Impl::BackTab(int n) {
  cursor.pendingWrap = false;
  while (n-- > 0 && cursor.col > 0) {
    int c = cursor.col - 1;
    while (c > 0 && !tabs[size_t(c)]) --c;
    cursor.col = c;
  }
}

void Impl::SaveCursor() {
  SavedCursor& s = g->saved;
  s.valid = true;
  s.row = cursor.row;
  s.col = cursor.col;
  s.pendingWrap = cursor.pendingWrap;
  s.origin = modes.origin;
  s.pen = pen;
  s.charsets = charsets;
}

// Without a save, DECRC goes home with default pen and charsets (as xterm does).
void Impl::RestoreCursor() {
  const SavedCursor& s = g->saved;
  cursor.row = std::clamp(s.row, 0, rows - 1);
  cursor.col = std::clamp(s.col, 0, cols - 1);
  cursor.pendingWrap = s.pendingWrap && modes.autowrap && cursor.col == cols - 1;
  modes.origin = s.origin;
  pen = s.pen;
  charsets = s.charsets;
}

void Impl::SwitchScreen(bool alt, bool clearAlt) {
  Grid* want = &grids[alt ? 1 : 0];
  EnsureCells(*want);
  if (alt && clearAlt) {
    Grid* keep = g;
    g = want;
    ClearRows(0, rows);
    g = keep;
  }
  if (want == g) return;
  g->kittyFlags = modes.kittyKeyFlags;
  g = want;
  modes.kittyKeyFlags = g->kittyFlags;
  modes.altScreen = alt;
  moveGeneration = ++generation;
}

namespace {

void C0Bel(Impl&) {}
void C0Bs(Impl& m) { m.Backspace(); }
void C0Ht(Impl& m) { m.Tab(1); }
void C0Lf(Impl& m) {
  m.cursor.pendingWrap = false;
  m.LineFeed();
  if (m.modes.newline) m.CarriageReturn();
}
void C0Cr(Impl& m) { m.CarriageReturn(); }
void C0So(Impl& m) { m.charsets.gl = 1; }
void C0Si(Impl& m) { m.charsets.gl = 0; }

using C0Handler = void (*)(Impl&);
constexpr C0Handler kC0[32] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, C0Bel,   // NUL..BEL
    C0Bs,    C0Ht,    C0Lf,    C0Lf,    C0Lf,    C0Cr,    C0So,    C0Si,    // BS..SI
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

void EscIndex(Impl& m) {
  m.cursor.pendingWrap = false;
  m.LineFeed();
}
void EscNextLine(Impl& m) {
  m.CarriageReturn();
  m.LineFeed();
}
void EscTabSet(Impl& m) { m.tabs[size_t(m.cursor.col)] = 1; }
void EscReverseIndex(Impl& m) { m.ReverseIndex(); }
void EscSave(Impl& m) { m.SaveCursor(); }
void EscRestore(Impl& m) { m.RestoreCursor(); }
void EscKeypadApp(Impl& m) { m.modes.appKeypad = true; }
void EscKeypadNormal(Impl& m) { m.modes.appKeypad = false; }
void EscFullReset(Impl& m) {
  m.ResetAll(m.rows, m.cols);
  ++m.keyReportingUndone;
}
void EscCsi(Impl& m) { m.BeginCsi(); }
void EscOsc(Impl& m) { m.BeginString(true); }
void EscDcs(Impl& m) { m.BeginString(false); }  // DCS, SOS, PM, APC alike
void EscLockG1(Impl&) {}                         // LS1R etc.: GR is not used in UTF-8

using EscHandler = void (*)(Impl&);

struct EscEntry {
  uint8_t final;
  EscHandler handler;
};

constexpr EscEntry kEsc[] = {
    {'D', EscIndex},     {'E', EscNextLine},     {'H', EscTabSet},      {'M', EscReverseIndex},
    {'7', EscSave},      {'8', EscRestore},      {'=', EscKeypadApp},   {'>', EscKeypadNormal},
    {'c', EscFullReset}, {'[', EscCsi},          {']', EscOsc},         {'P', EscDcs},
    {'X', EscDcs},       {'^', EscDcs},          {'_', EscDcs},         {'~', EscLockG1},
};

Charset CharsetFor(uint8_t final, bool* known) {
  *known = true;
  switch (final) {
    case '0': return Charset::DecSpecial;
    case 'A': return Charset::Uk;
    case 'B': return Charset::Ascii;
    default: *known = false; return Charset::Ascii;
  }
}

// DECALN: the screen fills with E, margins reset, cursor home.
void ScreenAlignment(Impl& m) {
  m.region = ScrollRegion{0, m.rows - 1};
  m.modes.origin = false;
  for (int r = 0; r < m.rows; ++r) {
    Cell* row = m.WholeRow(r);
    Cell e;
    e.ch = U'E';
    std::fill(row, row + m.cols, e);
    m.Touch(r);
  }
  m.MoveTo(0, 0);
}

}  // namespace

void Impl::ExecuteC0(uint8_t b) {
  lastPrinted = 0;
  if (b < 32 && kC0[b]) kC0[b](*this);
}

// C1 controls arriving as UTF-8 (U+0080..U+009F) act like their ESC forms, as in
// xterm.
void Impl::ExecuteC1(uint32_t cp) {
  lastPrinted = 0;
  uint8_t final = uint8_t(cp - 0x40);
  interCount = 0;
  interOverflow = false;
  DispatchEsc(final);
}

void Impl::DispatchEsc(uint8_t final) {
  if (final != '[') lastPrinted = 0;  // CSI decides for itself (REP)
  if (interCount == 0) {
    for (const EscEntry& e : kEsc) {
      if (e.final == final) {
        e.handler(*this);
        return;
      }
    }
    return;
  }
  if (interCount != 1) return;
  uint8_t i = inter[0];
  bool known = false;
  if (i == '(' || i == ')') {
    Charset cs = CharsetFor(final, &known);
    if (known) (i == '(' ? charsets.g0 : charsets.g1) = cs;
  } else if (i == '#' && final == '8') {
    ScreenAlignment(*this);
  }  // double width/height lines (ESC # 3..6) and the rest are ignored
}

}  // namespace termmodel
