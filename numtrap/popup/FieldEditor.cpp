// The bar's input fields: overtype editing of one line on BarRow.
#include "numtrap/popup/FieldEditor.h"

#include <string_view>

#include "numtrap/popup/PopupLoop.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/screen/Screen.h"

namespace {

// The editing keys both field sets hold, plus the characters first..last.
constexpr KeySet FieldKeys(KeyCode first, KeyCode last) {
  KeySet s;
  for (KeyCode k : {KeyBackspace, KeyEnter, KeyCtrlX, KeyCtrlZ, KeyEsc, KeyHome, KeyLeft,
                    KeyRight, KeyEnd, KeyDel})
    ByteSetAdd(s, k);
  KeySetAddRange(s, first, last);
  return s;
}

constexpr KeySet Everything() {
  KeySet s;
  KeySetAddRange(s, 0, 255);
  return s;
}

struct ModeInfo {
  std::string_view prompt;
  std::uint8_t promptColumn;
  bool cursorAtStart;     // else after the text
  bool upperCase;
  bool clearOnFirst;      // a character typed at position 1 first empties the text
  bool telephone;         // the "   -   -    " template, else plain
  std::uint8_t enterAt;   // Enter only at this position; 0: always
};

// EditField picks the row by the numeric value of FieldMode, so the order here must match it. An
// enterAt of 4 accepts Enter only with the cursor just after a third character, 11 only after a
// tenth.
constexpr ModeInfo kModes[6] = {
    {"Txt:", 20, false, false, false, false, 0},
    {"Area Code:", 12, true, false, true, false, 4},
    {"Default Area Code:", 12, true, false, true, false, 4},
    {"Number:", 12, false, false, false, true, 11},
    // a file name keeps its letters as typed: a new file is made under that
    // name, and lookups ignore case anyway
    {"Output File:", 1, true, false, true, false, 0},
    {"Local File:", 1, true, false, true, false, 0},
};

// The field while it is open.
struct Field {
  // Refers to the caller's own characters and length, so each key changes the caller's text at
  // once.
  FieldText t;
  std::uint8_t maxLength;
  const ModeInfo* mode;
  std::uint8_t column;
  unsigned pos;  // 1 .. length + 1
  bool done;
  bool* escaped;

  unsigned Len() const { return *t.len; }
  void SetLen(unsigned n) { *t.len = std::uint8_t(n); }
  std::string_view View() const { return {t.text, Len()}; }
};

// p counts from 1. Deleting 2 from "ABC" moves C down and leaves "AC"; a p just past the end does
// nothing.
void DeleteAt(Field& f, unsigned p) {
  unsigned n = f.Len();
  if (p < 1 || p > n) return;
  for (unsigned i = p; i < n; ++i) f.t.text[i - 1] = f.t.text[i];
  f.SetLen(n - 1);
}

void OnDel(Field& f) { DeleteAt(f, f.pos); }
void OnHome(Field& f) { f.pos = 1; }
void OnEnd(Field& f) { f.pos = f.Len() + 1; }
// May step past the end; Settle brings the cursor back before the next drawing.
void OnRight(Field& f) { ++f.pos; }
void OnLeft(Field& f) { if (f.pos > 1) --f.pos; }
void OnBackspace(Field& f) {
  if (f.pos <= 1) return;
  DeleteAt(f, f.pos - 1);
  --f.pos;
}
void OnEnter(Field& f) {
  if (f.mode->enterAt == 0 || f.pos == f.mode->enterAt) f.done = true;
}
void OnCtrlX(Field& f) { f.SetLen(0); }
// Drops the text from the cursor on: "ABCD" at position 3 becomes "AB".
void OnCtrlZ(Field& f) { if (f.pos <= f.Len()) f.SetLen(f.pos - 1); }
void OnEsc(Field& f) { *f.escaped = true; }

// Overtypes at the cursor, or appends when it stands after the text. With clearOnFirst, typing 2
// at position 1 of "313" empties the field and then appends, leaving "2" and position 2.
void OnPrintable(Field& f, char c) {
  if (f.mode->clearOnFirst && f.pos == 1) f.SetLen(0);
  unsigned n = f.Len();
  if (f.pos > n) {
    if (n < f.t.capacity) {  // else it would be cut off again at once
      f.t.text[n] = c;
      f.SetLen(n + 1);
    }
  } else {
    f.t.text[f.pos - 1] = c;
  }
  ++f.pos;
}

using KeyHandler = void (*)(Field&);
struct KeyAction {
  KeyCode key;
  KeyHandler handler;
};
constexpr KeyAction kActions[] = {
    {KeyDel, OnDel},     {KeyHome, OnHome},   {KeyEnd, OnEnd},         {KeyRight, OnRight},
    {KeyLeft, OnLeft},   {KeyBackspace, OnBackspace}, {KeyEnter, OnEnter}, {KeyCtrlX, OnCtrlX},
    {KeyCtrlZ, OnCtrlZ}, {KeyEsc, OnEsc},
};

// Codes 32 to 125 are taken as text before the table is searched, so an action key must lie
// outside that range. A key found in neither is ignored.
void ActOn(Field& f, KeyCode key) {
  if (key >= 32 && key <= 125) return OnPrintable(f, char(key));
  for (const KeyAction& a : kActions)
    if (a.key == key) return a.handler(f);
}

// Cut to the maximum length, then keep the cursor inside 1 .. length + 1.
void Settle(Field& f) {
  // The length is cut first because the cursor's limit depends on it. With a maximum of 3, a
  // fourth character typed at position 4 is cut off and position 5 returns to 4.
  if (f.Len() > f.maxLength) f.SetLen(f.maxLength);
  if (f.pos < 1) f.pos = 1;
  if (f.pos > f.Len() + 1) f.pos = f.Len() + 1;
}

void DrawPlain(const Field& f) {
  WriteString(BarRow, f.column, AlertColor, f.View());
  // The blanks wipe what a longer text left on the screen.
  if (f.Len() < f.maxLength)
    FillRect(BarRow, std::uint8_t(f.column + f.Len()), 1, std::uint8_t(f.maxLength - f.Len()),
             AlertColor, ' ');
  SetCursorPos(BarRow, std::uint8_t(f.column + f.pos - 1));
}

void DrawTelephone(const Field& f) {
  const std::uint8_t c = f.column;
  // Redrawing the whole template first wipes digits deleted since the last drawing. "3135551" then
  // shows as 313-555-1.
  WriteString(BarRow, c, AlertColor, "   -   -    ");
  WriteString(BarRow, std::uint8_t(c + 3), BarColor, "-");
  WriteString(BarRow, std::uint8_t(c + 7), BarColor, "-");
  std::string_view v = f.View();
  WriteString(BarRow, c, AlertColor, v.substr(0, 3));
  if (v.size() > 3) WriteString(BarRow, std::uint8_t(c + 4), AlertColor, v.substr(3, 3));
  if (v.size() > 6) WriteString(BarRow, std::uint8_t(c + 8), AlertColor, v.substr(6, 4));
  // the cursor skips the hyphens
  unsigned skip = f.pos <= 3 ? 0 : f.pos <= 6 ? 1 : 2;
  // Position 4 lands on c + 4, past the first hyphen; position 8 lands on c + 9, past both.
  SetCursorPos(BarRow, std::uint8_t(c + f.pos - 1 + skip));
}

}  // namespace

const KeySet TextKeys = FieldKeys(32, 125);
const KeySet DigitKeys = FieldKeys('0', '9');
const KeySet AllKeys = Everything();

// Edits the caller's text in place: draw, read a key, act, settle, until Enter is accepted or Esc
// is pressed. Enter keeps the edits, Esc puts the old text back, and either way the bar row is
// restored.
void EditField(FieldText text, const KeySet& allowed, std::uint8_t maxLength, bool& escaped,
               FieldMode mode, std::uint8_t column) {
  // 80 cells of two bytes, character and colour.
  std::uint8_t bar[160];
  StoreRect(BarRow, 1, 1, 80, bar);
  // Blanks columns 19 to 80; Number mode clears the first 18 as well.
  FillRect(BarRow, 19, 1, 62, BarColor, ' ');
  if (mode == FieldMode::Number) FillRect(BarRow, 1, 1, 18, BarColor, ' ');

  // The length is one byte, so 255 characters hold any text.
  char copy[255];
  const std::uint8_t copyLen = *text.len;
  for (unsigned i = 0; i < copyLen; ++i) copy[i] = text.text[i];

  const ModeInfo& info = kModes[unsigned(mode) % 6];
  WriteString(BarRow, info.promptColumn, BarColor, info.prompt);

  Field f{text, maxLength, &info, column, 1, false, &escaped};
  f.pos = info.cursorAtStart ? 1 : f.Len() + 1;
  SetCursorPos(BarRow, column);
  // Must be cleared before the loop, which would otherwise end at once on a true value left by the
  // caller and count as Esc.
  escaped = false;
  ShowCursor();

  while (!f.done && !escaped) {
    if (info.telephone) DrawTelephone(f); else DrawPlain(f);
    KeyCode key = 0;
    ReadKeyCode(key, allowed, info.upperCase);
    ActOn(f, key);
    // Has to follow every key, since the handlers may leave the length or cursor out of range and
    // the drawing code computes columns from both.
    Settle(f);
  }

  if (escaped) {
    for (unsigned i = 0; i < copyLen; ++i) text.text[i] = copy[i];
    *text.len = copyLen;
  }
  HideCursor();
  RestoreRect(BarRow, 1, 1, 80, bar);
}
