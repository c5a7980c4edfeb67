// SM/RM, DECSET/DECRST and the key-reporting requests.
#include <algorithm>

#include "termmodel/Impl.h"

namespace termmodel {

using Impl = ScreenModel::Impl;

namespace {

void SetMouse(Modes& m, MouseMode mode, bool on) {
  if (on) m.mouse = mode;
  else if (m.mouse == mode) m.mouse = MouseMode::None;
}

void SetEncoding(Modes& m, MouseEncoding enc, bool on) {
  if (on) m.mouseEncoding = enc;
  else if (m.mouseEncoding == enc) m.mouseEncoding = MouseEncoding::Default;
}

void AltScreen47(Impl& m, bool on) { m.SwitchScreen(on, false); }

void AltScreen1047(Impl& m, bool on) {
  if (!on && m.modes.altScreen) m.ClearRows(0, m.rows);  // leaving clears the alternate
  m.SwitchScreen(on, false);
}

void SaveRestore1048(Impl& m, bool on) {
  if (on) m.SaveCursor();
  else m.RestoreCursor();
}

void AltScreen1049(Impl& m, bool on) {
  if (on && !m.modes.altScreen) {
    m.SaveCursor();
    m.SwitchScreen(true, true);
  } else if (!on && m.modes.altScreen) {
    m.SwitchScreen(false, false);
    m.RestoreCursor();
  }
}

void Origin(Impl& m, bool on) {
  m.modes.origin = on;
  m.MoveToOrigin(0, 0);
}

void Autowrap(Impl& m, bool on) {
  m.modes.autowrap = on;
  if (!on) m.cursor.pendingWrap = false;
}

struct PrivateEntry {
  int mode;
  void (*handler)(Impl&, bool);
};

// DECCOLM, synchronised output and everything not listed change nothing here.
constexpr PrivateEntry kPrivate[] = {
    {1, [](Impl& m, bool on) { m.modes.appCursorKeys = on; }},
    {5, [](Impl& m, bool on) { m.modes.reverseVideo = on; }},
    {6, Origin},
    {7, Autowrap},
    {12, [](Impl& m, bool on) { m.modes.cursorBlink = on; }},
    {25, [](Impl& m, bool on) { m.cursor.visible = on; }},
    {9, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::X10, on); }},
    {1000, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Normal, on); }},
    {1001, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Highlight, on); }},
    {1002, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Button, on); }},
    {1003, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Any, on); }},
    {1004, [](Impl& m, bool on) { m.modes.focusEvents = on; }},
    {1005, [](Impl& m, bool on) { SetEncoding(m.modes, MouseEncoding::Utf8, on); }},
    {1006, [](Impl& m, bool on) { SetEncoding(m.modes, MouseEncoding::Sgr, on); }},
    {1015, [](Impl& m, bool on) { SetEncoding(m.modes, MouseEncoding::Urxvt, on); }},
    {66, [](Impl& m, bool on) { m.modes.appKeypad = on; }},
    {2004, [](Impl& m, bool on) { m.modes.bracketedPaste = on; }},
    {47, AltScreen47},
    {1047, AltScreen1047},
    {1048, SaveRestore1048},
    {1049, AltScreen1049},
};

void PrivateMode(Impl& m, int mode, bool on) {
  for (const PrivateEntry& e : kPrivate) {
    if (e.mode == mode) {
      e.handler(m, on);
      return;
    }
  }
}

}  // namespace

void Impl::SetMode(bool on) {
  for (int i = 0; i < params.count; ++i) {
    int mode = ParamRaw(i, 0);
    if (mode == 4) modes.insert = on;
    else if (mode == 20) modes.newline = on;
  }
}

void Impl::SetPrivateMode(bool on) {
  for (int i = 0; i < params.count; ++i) PrivateMode(*this, ParamRaw(i, 0), on);
}

// CSI > Pp ; Pv m. Only modifyOtherKeys (Pp = 4) matters to the host; no value
// (or no parameter at all) resets it.
void Impl::KeyModifiers() {
  int resource = ParamRaw(0, -1);
  if (resource == -1) {
    modes.modifyOtherKeys = 0;
    ++keyReportingUndone;
  } else if (resource == 4) {
    modes.modifyOtherKeys = std::clamp(ParamRaw(1, 0), 0, 3);
    ++keyReportingUndone;
  }
}

// The kitty keyboard protocol: > pushes flags, < pops, = sets (mode 1), adds (2) or
// removes (3). The stack is bounded; the oldest entry goes first.
void Impl::KittyKeys(uint8_t pfx) {
  uint8_t flags = uint8_t(ParamRaw(0, 0) & 31);
  if (pfx == '>') {
    if (kittyDepth == kKittyStackDepth) {
      std::copy(kittyStack + 1, kittyStack + kKittyStackDepth, kittyStack);
      --kittyDepth;
    }
    kittyStack[kittyDepth++] = modes.kittyKeyFlags;
    modes.kittyKeyFlags = flags;
  } else if (pfx == '<') {
    for (int n = Param(0, 1); n > 0; --n) {
      if (kittyDepth == 0) {
        modes.kittyKeyFlags = 0;
        break;
      }
      modes.kittyKeyFlags = kittyStack[--kittyDepth];
    }
  } else {
    int how = Param(1, 1);
    if (how == 1) modes.kittyKeyFlags = flags;
    else if (how == 2) modes.kittyKeyFlags = uint8_t(modes.kittyKeyFlags | flags);
    else if (how == 3) modes.kittyKeyFlags = uint8_t(modes.kittyKeyFlags & ~flags);
  }
}

}  // namespace termmodel
