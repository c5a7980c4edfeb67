// SM/RM, DECSET/DECRST and the key-reporting requests.
#include <algorithm>
#include <iterator>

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
  // For XTSAVE: the value saved (none: not saved), and how it comes back
  // (none: through the handler, on when not 0).
  int (*get)(const Impl&) = nullptr;
  void (*put)(Impl&, int) = nullptr;
};

// xterm saves and restores mouse tracking as one setting, whichever of its
// modes is named, and the coordinate encodings likewise.
int Mouse(const Impl& m) { return int(m.modes.mouse); }
void PutMouse(Impl& m, int v) { m.modes.mouse = MouseMode(v); }
int Encoding(const Impl& m) { return int(m.modes.mouseEncoding); }
void PutEncoding(Impl& m, int v) { m.modes.mouseEncoding = MouseEncoding(v); }
int AltScreen(const Impl& m) { return m.modes.altScreen; }

// DECCOLM, synchronised output and everything not listed change nothing here.
constexpr PrivateEntry kPrivate[] = {
    {1, [](Impl& m, bool on) { m.modes.appCursorKeys = on; }, [](const Impl& m) { return int(m.modes.appCursorKeys); }},
    {5, [](Impl& m, bool on) { m.modes.reverseVideo = on; }, [](const Impl& m) { return int(m.modes.reverseVideo); }},
    {6, Origin, [](const Impl& m) { return int(m.modes.origin); }},
    {7, Autowrap, [](const Impl& m) { return int(m.modes.autowrap); }},
    {12, [](Impl& m, bool on) { m.modes.cursorBlink = on; }, [](const Impl& m) { return int(m.modes.cursorBlink); }},
    {25, [](Impl& m, bool on) { m.cursor.visible = on; }, [](const Impl& m) { return int(m.cursor.visible); }},
    {9, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::X10, on); }, Mouse, PutMouse},
    {1000, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Normal, on); }, Mouse, PutMouse},
    {1001, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Highlight, on); }, Mouse, PutMouse},
    {1002, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Button, on); }, Mouse, PutMouse},
    {1003, [](Impl& m, bool on) { SetMouse(m.modes, MouseMode::Any, on); }, Mouse, PutMouse},
    {1004, [](Impl& m, bool on) { m.modes.focusEvents = on; }, [](const Impl& m) { return int(m.modes.focusEvents); }},
    {1005, [](Impl& m, bool on) { SetEncoding(m.modes, MouseEncoding::Utf8, on); }, Encoding, PutEncoding},
    {1006, [](Impl& m, bool on) { SetEncoding(m.modes, MouseEncoding::Sgr, on); }, Encoding, PutEncoding},
    {1015, [](Impl& m, bool on) { SetEncoding(m.modes, MouseEncoding::Urxvt, on); }, Encoding, PutEncoding},
    {66, [](Impl& m, bool on) { m.modes.appKeypad = on; }, [](const Impl& m) { return int(m.modes.appKeypad); }},
    {2004, [](Impl& m, bool on) { m.modes.bracketedPaste = on; }, [](const Impl& m) { return int(m.modes.bracketedPaste); }},
    {47, AltScreen47, AltScreen},
    {1047, AltScreen1047, AltScreen},
    {1048, SaveRestore1048},
    {1049, AltScreen1049, AltScreen},
};

static_assert(std::size(kPrivate) <= kSavedModes, "XTSAVE keeps one slot per entry");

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
// removes (3), each on the stack of the screen shown. The stack is bounded; the
// oldest entry goes first.
void Impl::KittyKeys(uint8_t pfx) {
  uint8_t flags = uint8_t(ParamRaw(0, 0) & 31);
  uint8_t* stack = g->kittyStack;
  int& depth = g->kittyDepth;
  if (pfx == '>') {
    if (depth == kKittyStackDepth) {
      std::copy(stack + 1, stack + kKittyStackDepth, stack);
      --depth;
    }
    stack[depth++] = modes.kittyKeyFlags;
    modes.kittyKeyFlags = flags;
  } else if (pfx == '<') {
    for (int n = Param(0, 1); n > 0; --n) {
      if (depth == 0) {
        modes.kittyKeyFlags = 0;
        break;
      }
      modes.kittyKeyFlags = stack[--depth];
    }
  } else {
    int how = Param(1, 1);
    if (how == 1) modes.kittyKeyFlags = flags;
    else if (how == 2) modes.kittyKeyFlags = uint8_t(modes.kittyKeyFlags | flags);
    else if (how == 3) modes.kittyKeyFlags = uint8_t(modes.kittyKeyFlags & ~flags);
  }
}

// XTSAVE / XTRESTORE: one saved value per mode, as xterm keeps them (no stack).
// A mode never saved is left as it is by a restore.
void Impl::SavePrivateModes(bool restore) {
  for (int i = 0; i < params.count; ++i) {
    const int mode = ParamRaw(i, 0);
    for (uint32_t e = 0; e < std::size(kPrivate); ++e) {
      const PrivateEntry& entry = kPrivate[e];
      if (entry.mode != mode || !entry.get) continue;
      const uint32_t bit = 1u << e;
      if (!restore) {
        modeSaved |= bit;
        modeSavedValue[e] = uint16_t(entry.get(*this));
      } else if (modeSaved & bit) {
        if (entry.put) entry.put(*this, modeSavedValue[e]);
        else entry.handler(*this, modeSavedValue[e] != 0);
      }
    }
  }
}

// CSI 22 ; Ps t pushes, CSI 23 ; Ps t pops: Ps 0 both, 1 the icon name, 2 the
// title. Only the depths matter (the host pops what the child left pushed).
void Impl::TitleStack(bool push) {
  const int which = ParamRaw(1, 0);
  if (which < 0 || which > 2) return;
  auto move = [&](int& depth) {
    depth = push ? std::min(depth + 1, kTitleStackDepth) : std::max(depth - 1, 0);
  };
  if (which != 1) move(titleDepth);
  if (which != 2) move(iconDepth);
}

}  // namespace termmodel
