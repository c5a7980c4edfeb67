// CSI sequences: one small handler per final byte, private and intermediate forms in
// a second table.
#include <algorithm>

#include "termmodel/Impl.h"

namespace termmodel {

using Impl = ScreenModel::Impl;

int Impl::Param(int i, int def) const {
  if (i >= params.count || params.value[i] <= 0) return def;
  return params.value[i];
}

int Impl::ParamRaw(int i, int def) const {
  if (i >= params.count || params.value[i] < 0) return def;
  return params.value[i];
}

namespace {

int N(const Impl& m) { return m.Param(0, 1); }

void CursorUp(Impl& m) { m.MoveTo(std::max(m.cursor.row - N(m), m.TopLimit()), m.cursor.col); }
void CursorDown(Impl& m) {
  m.MoveTo(std::min(m.cursor.row + N(m), m.BottomLimit()), m.cursor.col);
}
void CursorRight(Impl& m) { m.MoveTo(m.cursor.row, m.cursor.col + N(m)); }
void CursorLeft(Impl& m) { m.MoveTo(m.cursor.row, m.cursor.col - N(m)); }
void NextLine(Impl& m) {
  CursorDown(m);
  m.CarriageReturn();
}
void PrevLine(Impl& m) {
  CursorUp(m);
  m.CarriageReturn();
}
void Column(Impl& m) { m.MoveTo(m.cursor.row, N(m) - 1); }
void Position(Impl& m) { m.MoveToOrigin(m.Param(0, 1) - 1, m.Param(1, 1) - 1); }
void Line(Impl& m) { m.MoveToOrigin(N(m) - 1, m.cursor.col); }
void ForwardTab(Impl& m) { m.Tab(N(m)); }
void BackwardTab(Impl& m) { m.BackTab(N(m)); }

void EraseDisplay(Impl& m) {
  int r = m.cursor.row, c = m.cursor.col;
  switch (m.ParamRaw(0, 0)) {
    case 0:
      m.ClearCells(r, c, m.cols);
      m.ClearRows(r + 1, m.rows);
      break;
    case 1:
      m.ClearRows(0, r);
      m.ClearCells(r, 0, c + 1);
      break;
    case 2: m.ClearRows(0, m.rows); break;
    case 3: m.g->pushed.clear(); return;  // the rows a shrink put away count as scrollback
    default: return;
  }
  m.cursor.pendingWrap = false;
}

void EraseLine(Impl& m) {
  int r = m.cursor.row, c = m.cursor.col;
  switch (m.ParamRaw(0, 0)) {
    case 0: m.ClearCells(r, c, m.cols); break;
    case 1: m.ClearCells(r, 0, c + 1); break;
    case 2: m.ClearCells(r, 0, m.cols); break;
    default: return;
  }
  m.cursor.pendingWrap = false;
}

// IL and DL work only inside the scroll region, and return the carriage.
void InsertLines(Impl& m) {
  if (m.cursor.row < m.region.top || m.cursor.row > m.region.bottom) return;
  m.ScrollDown(m.cursor.row, m.region.bottom, N(m));
  m.CarriageReturn();
}
void DeleteLines(Impl& m) {
  if (m.cursor.row < m.region.top || m.cursor.row > m.region.bottom) return;
  m.ScrollUp(m.cursor.row, m.region.bottom, N(m));
  m.CarriageReturn();
}

void InsertChars(Impl& m) {
  m.InsertCells(N(m));
  m.cursor.pendingWrap = false;
}
void DeleteChars(Impl& m) {
  m.DeleteCells(N(m));
  m.cursor.pendingWrap = false;
}
void EraseChars(Impl& m) {
  m.ClearCells(m.cursor.row, m.cursor.col, m.cursor.col + N(m));
  m.cursor.pendingWrap = false;
}
void ScrollUpLines(Impl& m) { m.ScrollUp(m.region.top, m.region.bottom, N(m)); }
void ScrollDownLines(Impl& m) {
  if (m.params.count <= 1) m.ScrollDown(m.region.top, m.region.bottom, N(m));
}

// REP repeats the character just printed.
void Repeat(Impl& m) {
  char32_t cp = m.lastPrinted;
  if (cp == 0) return;
  for (int i = N(m); i > 0; --i) m.Print(cp);
}

void TabClear(Impl& m) {
  int p = m.ParamRaw(0, 0);
  if (p == 0) m.tabs[size_t(m.cursor.col)] = 0;
  else if (p == 3) std::fill(m.tabs.begin(), m.tabs.end(), uint8_t(0));
}

void SetModeOn(Impl& m) { m.SetMode(true); }
void SetModeOff(Impl& m) { m.SetMode(false); }
void PrivateModeOn(Impl& m) { m.SetPrivateMode(true); }
void PrivateModeOff(Impl& m) { m.SetPrivateMode(false); }
void Rendition(Impl& m) { m.Sgr(); }

void Margins(Impl& m) {
  int top = m.Param(0, 1);
  int bottom = std::min(m.Param(1, m.rows), m.rows);
  if (top >= bottom) return;
  m.region = ScrollRegion{top - 1, bottom - 1};
  m.MoveToOrigin(0, 0);
}

void Save(Impl& m) { m.SaveCursor(); }
void Restore(Impl& m) { m.RestoreCursor(); }
void SoftReset(Impl& m) { m.SoftReset(); }
void CursorStyle(Impl& m) { m.modes.cursorStyle = uint8_t(std::min(m.ParamRaw(0, 0), 6)); }
void KeyModifiers(Impl& m) { m.KeyModifiers(); }
void KeyModifiersOff(Impl& m) {
  if (m.ParamRaw(0, -1) == 4) m.modes.modifyOtherKeys = 0;
}
void SaveModes(Impl& m) { m.SavePrivateModes(false); }
void RestoreModes(Impl& m) { m.SavePrivateModes(true); }
// Window operations: only the title stack is kept; the rest resize, move or ask.
void Window(Impl& m) {
  const int op = m.ParamRaw(0, 0);
  if (op == 22 || op == 23) m.TitleStack(op == 22);
}
void KittyPush(Impl& m) { m.KittyKeys('>'); }
void KittyPop(Impl& m) { m.KittyKeys('<'); }
void KittySet(Impl& m) { m.KittyKeys('='); }

using CsiHandler = void (*)(Impl&);

// Plain forms, indexed by final byte - 0x40.
constexpr CsiHandler kPlain[63] = {
    InsertChars,   CursorUp,     CursorDown,  CursorRight,  // @ A B C
    CursorLeft,    NextLine,     PrevLine,    Column,       // D E F G
    Position,      ForwardTab,   EraseDisplay, EraseLine,   // H I J K
    InsertLines,   DeleteLines,  nullptr,     nullptr,      // L M N O
    DeleteChars,   nullptr,      nullptr,     ScrollUpLines,  // P Q R S
    ScrollDownLines, nullptr,    nullptr,     nullptr,      // T U V W
    EraseChars,    nullptr,      BackwardTab, nullptr,      // X Y Z [
    nullptr,       nullptr,      nullptr,     nullptr,      // \ ] ^ _
    Column,        CursorRight,  Repeat,      nullptr,      // ` a b c
    Line,          CursorDown,   Position,    TabClear,     // d e f g
    SetModeOn,     nullptr,      nullptr,     nullptr,      // h i j k
    SetModeOff,    Rendition,    nullptr,     nullptr,      // l m n o
    nullptr,       nullptr,      Margins,     Save,         // p q r s
    Window,        Restore,      nullptr,     nullptr,      // t u v w
    nullptr,       nullptr,      nullptr,     nullptr,      // x y z {
    nullptr,       nullptr,      nullptr,                   // | } ~
};

struct CsiEntry {
  uint8_t prefix;
  uint8_t inter;
  uint8_t final;
  CsiHandler handler;
};

// Everything not listed (queries, DECRQM...) is ignored.
constexpr CsiEntry kOther[] = {
    {'?', 0, 'h', PrivateModeOn}, {'?', 0, 'l', PrivateModeOff}, {'?', 0, 'J', EraseDisplay},
    {'?', 0, 'K', EraseLine},     {'?', 0, 's', SaveModes},      {'?', 0, 'r', RestoreModes},
    {'>', 0, 'm', KeyModifiers},  {'>', 0, 'n', KeyModifiersOff},
    {'>', 0, 'u', KittyPush},     {'<', 0, 'u', KittyPop},       {'=', 0, 'u', KittySet},
    {0, '!', 'p', SoftReset},     {0, ' ', 'q', CursorStyle},
};

}  // namespace

void Impl::DispatchCsi(uint8_t final) {
  if (final != 'b') lastPrinted = 0;
  if (prefix == 0 && interCount == 0) {
    CsiHandler h = kPlain[final - 0x40];
    if (h) h(*this);
    return;
  }
  if (interCount > 1) return;
  uint8_t i = interCount ? inter[0] : 0;
  for (const CsiEntry& e : kOther) {
    if (e.prefix == prefix && e.inter == i && e.final == final) {
      e.handler(*this);
      return;
    }
  }
}

}  // namespace termmodel
