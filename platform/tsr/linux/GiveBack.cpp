#include "platform/tsr/linux/GiveBack.h"

#include <cstring>

namespace termhost {
namespace {

void Put(GiveBackBytes& o, const char* s) {
  std::size_t n = std::strlen(s);
  if (o.size + n > sizeof o.bytes) return;
  std::memcpy(o.bytes + o.size, s, n);
  o.size += n;
}

void PutNum(GiveBackBytes& o, int v) {
  char digits[12];
  int n = 0;
  if (v < 0) v = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0 && n < int(sizeof digits));
  char s[13];
  for (int i = 0; i < n; ++i) s[i] = digits[n - 1 - i];
  s[n] = 0;
  Put(o, s);
}

// Modes whose reset has no side effect: sent whatever the model says, in case
// the child set one behind the model's back.
constexpr const char* Plain =
    "\x1b[0m"                     // pen
    "\x1b[4l\x1b[20l"             // insert, newline mode
    "\x1b[?7h"                    // autowrap
    "\x1b[?1l\x1b>"               // cursor keys, keypad
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l"  // mouse tracking
    "\x1b[?1005l\x1b[?1006l\x1b[?1015l"                      // mouse encodings
    "\x1b[?1004l\x1b[?2004l"      // focus and paste reports
    "\x1b(B\x1b)B\x0f"            // charsets
    "\x1b[?25h";                  // cursor shown

// A screen's kitty flags back as the model found them: the child's pushes
// popped, flags it set below them cleared.
void KittyBack(GiveBackBytes& o, termmodel::KittyKeyStack k) {
  if (k.depth > 0) {
    Put(o, "\x1b[<");
    PutNum(o, k.depth);
    Put(o, "u");
  }
  if (k.bottom) Put(o, "\x1b[=0;1u");
}

bool KittyInUse(termmodel::KittyKeyStack k) { return k.depth > 0 || k.flags; }

// The window titles and icon names the child pushed and left there.
void TitlesBack(GiveBackBytes& o, termmodel::TitleStackDepth t) {
  for (; t.titles > 0 && t.icons > 0; --t.titles, --t.icons) Put(o, "\x1b[23;0t");
  for (; t.titles > 0; --t.titles) Put(o, "\x1b[23;2t");
  for (; t.icons > 0; --t.icons) Put(o, "\x1b[23;1t");
}

}  // namespace

void BuildGiveBack(const termmodel::ScreenModel& m, OwnKeyReporting own, GiveBackBytes& out) {
  out.size = 0;
  const termmodel::Modes& modes = m.GetModes();
  // An unfinished string would take in all that follows (tmux ends one only
  // at ST); an unfinished sequence is cancelled.
  if (m.InString()) Put(out, "\x1b\\");
  else if (!m.InGround()) Put(out, "\x18");
  // ours first (pushed on the screen shown), then the child's, screen by screen
  if (own.kittyPushed) Put(out, "\x1b[<u");
  KittyBack(out, m.KittyKeys(modes.altScreen));
  if (own.modifyOtherKeys || modes.modifyOtherKeys > 0) Put(out, "\x1b[>4m");
  Put(out, Plain);
  if (modes.reverseVideo) Put(out, "\x1b[?5l");
  if (modes.cursorBlink) Put(out, "\x1b[?12l");
  if (modes.cursorStyle) Put(out, "\x1b[0 q");
  TitlesBack(out, m.TitlesPushed());
  // Resetting the region or origin mode homes the cursor: on the alternate
  // screen that does not matter (leaving it brings the main cursor back),
  // on the main screen the cursor is put back where the model has it.
  const termmodel::ScrollRegion region = m.GetScrollRegion();
  const bool homes = modes.origin || region.top != 0 || region.bottom != m.Rows() - 1;
  if (modes.origin) Put(out, "\x1b[?6l");
  if (homes) Put(out, "\x1b[r");
  if (modes.altScreen) {
    Put(out, "\x1b[?1049l");
    KittyBack(out, m.KittyKeys(false));
    return;
  }
  if (homes) {
    termmodel::Cursor c = m.GetCursor();
    Put(out, "\x1b[");
    PutNum(out, c.row + 1);
    Put(out, ";");
    PutNum(out, c.col + 1);
    Put(out, "H");
  }
  // Flags the child left on the alternate screen would meet the next program
  // there: popped on a visit (47 neither clears it nor moves the cursor).
  if (termmodel::KittyKeyStack alt = m.KittyKeys(true); KittyInUse(alt)) {
    Put(out, "\x1b[?47h");
    KittyBack(out, alt);
    Put(out, "\x1b[?47l");
  }
}

}  // namespace termhost
