// SM/RM, DECSET/DECRST and the key-reporting requests.
#include <algorithm>

#include "platform/tsr/term/model/Impl.h"

namespace termmodel {

using Impl = ScreenModel::Impl;

namespace {

// A reset counts only for the mode in force: after 1003 is set, resetting 1000 leaves Any active.
void SetMouse(Modes& m, MouseMode mode, bool on) {
  if (on) m.mouse = mode;
  else if (m.mouse == mode) m.mouse = MouseMode::None;
}

void SetEncoding(Modes& m, MouseEncoding enc, bool on) {
  if (on) m.mouseEncoding = enc;
  else if (m.mouseEncoding == enc) m.mouseEncoding = MouseEncoding::Default;
}

void PrivateMode(Impl& m, int mode, bool on) {
  Modes& md = m.modes;
  switch (mode) {
    case 1: md.appCursorKeys = on; break;
    case 5: md.reverseVideo = on; break;
    case 6:
      // Stored before the move, so MoveToOrigin runs with the new setting. Setting and resetting
      // both move the cursor.
      md.origin = on;
      m.MoveToOrigin(0, 0);
      break;
    case 7:
      md.autowrap = on;
      // A wrap left pending by the last column must not happen once autowrap is off.
      if (!on) m.cursor.pendingWrap = false;
      break;
    case 12: md.cursorBlink = on; break;
    case 25: m.cursor.visible = on; break;
    case 9: SetMouse(md, MouseMode::X10, on); break;
    case 1000: SetMouse(md, MouseMode::Normal, on); break;
    case 1001: SetMouse(md, MouseMode::Highlight, on); break;
    case 1002: SetMouse(md, MouseMode::Button, on); break;
    case 1003: SetMouse(md, MouseMode::Any, on); break;
    case 1004: md.focusEvents = on; break;
    case 1005: SetEncoding(md, MouseEncoding::Utf8, on); break;
    case 1006: SetEncoding(md, MouseEncoding::Sgr, on); break;
    case 1015: SetEncoding(md, MouseEncoding::Urxvt, on); break;
    case 66: md.appKeypad = on; break;
    case 2004: md.bracketedPaste = on; break;
    case 47: m.SwitchScreen(on, false); break;
    case 1047:
      // Has to come before the switch, while the alternate screen is still the current one. The
      // altScreen test keeps a stray reset from clearing the main screen.
      if (!on && md.altScreen) m.ClearRows(0, m.rows);  // leaving clears the alternate
      m.SwitchScreen(on, false);
      break;
    case 1048:
      if (on) m.SaveCursor();
      else m.RestoreCursor();
      break;
    case 1049:
      // The altScreen tests make a repeated set or reset harmless to the saved cursor. Each grid
      // has its own saved cursor, so the save comes before the switch and the restore after the
      // switch back.
      if (on && !md.altScreen) {
        m.SaveCursor();
        m.SwitchScreen(true, true);
      } else if (!on && md.altScreen) {
        m.SwitchScreen(false, false);
        m.RestoreCursor();
      }
      break;
    default: break;  // DECCOLM, synchronised output and the rest change nothing here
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
  // The default of -1 tells a missing parameter from an explicit 0. CSI > 4;2 m stores 2, CSI > 4
  // m stores 0, and a value of 7 is clamped to 3.
  if (resource == -1) {
    modes.modifyOtherKeys = 0;
  } else if (resource == 4) {
    modes.modifyOtherKeys = std::clamp(ParamRaw(1, 0), 0, 3);
  }
}

// The kitty keyboard protocol: > pushes flags, < pops, = sets (mode 1), adds (2) or
// removes (3). The stack is bounded; the oldest entry goes first.
void Impl::KittyKeys(uint8_t pfx) {
  // Keeps the low five bits, so 33 becomes 1.
  uint8_t flags = uint8_t(ParamRaw(0, 0) & 31);
  if (pfx == '>') {
    if (kittyDepth == kKittyStackDepth) {
      // Moves the entries down one place, which overwrites the oldest in slot 0 and frees the last
      // slot for the push.
      std::copy(kittyStack + 1, kittyStack + kKittyStackDepth, kittyStack);
      --kittyDepth;
    }
    // The stack holds the flags that were in force before the push; the current ones live in
    // modes.
    kittyStack[kittyDepth++] = modes.kittyKeyFlags;
    modes.kittyKeyFlags = flags;
  } else if (pfx == '<') {
    // Popping more than was pushed ends with no flags: with two entries and a count of 5, two are
    // restored, then the third round clears the flags and stops.
    for (int n = Param(0, 1); n > 0; --n) {
      if (kittyDepth == 0) {
        modes.kittyKeyFlags = 0;
        break;
      }
      modes.kittyKeyFlags = kittyStack[--kittyDepth];
    }
  } else {
    int how = Param(1, 1);
    // With flags 5 in force and 1 given, mode 1 leaves 1, mode 2 leaves 5 and mode 3 leaves 4.
    // Other modes change nothing.
    if (how == 1) modes.kittyKeyFlags = flags;
    else if (how == 2) modes.kittyKeyFlags = uint8_t(modes.kittyKeyFlags | flags);
    else if (how == 3) modes.kittyKeyFlags = uint8_t(modes.kittyKeyFlags & ~flags);
  }
}

}  // namespace termmodel
