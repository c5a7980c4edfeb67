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

}  // namespace

void BuildGiveBack(const termmodel::ScreenModel& m, OwnKeyReporting own, GiveBackBytes& out) {
  out.size = 0;
  const termmodel::Modes& modes = m.GetModes();
  if (own.kittyPushed) Put(out, "\x1b[<u");
  // the child's kitty pushes popped; flags set without a push cleared
  if (int depth = m.KittyStackDepth(); depth > 0) {
    Put(out, "\x1b[<");
    PutNum(out, depth);
    Put(out, "u");
  } else if (modes.kittyKeyFlags) {
    Put(out, "\x1b[=0;1u");
  }
  if (own.modifyOtherKeys || modes.modifyOtherKeys > 0) Put(out, "\x1b[>4m");
  Put(out, Plain);
  if (modes.reverseVideo) Put(out, "\x1b[?5l");
  if (modes.cursorBlink) Put(out, "\x1b[?12l");
  if (modes.cursorStyle) Put(out, "\x1b[0 q");
  // Resetting the region or origin mode homes the cursor: on the alternate
  // screen that does not matter (leaving it brings the main cursor back),
  // on the main screen the cursor is put back where the model has it.
  const termmodel::ScrollRegion region = m.GetScrollRegion();
  const bool homes = modes.origin || region.top != 0 || region.bottom != m.Rows() - 1;
  if (modes.origin) Put(out, "\x1b[?6l");
  if (homes) Put(out, "\x1b[r");
  if (modes.altScreen) {
    Put(out, "\x1b[?1049l");
  } else if (homes) {
    termmodel::Cursor c = m.GetCursor();
    Put(out, "\x1b[");
    PutNum(out, c.row + 1);
    Put(out, ";");
    PutNum(out, c.col + 1);
    Put(out, "H");
  }
}

}  // namespace termhost
