// The bar's key map: one small handler per key or range of keys.
#include <string_view>

#include "numtrap/popup/NumberLog.h"
#include "numtrap/popup/PopupBar.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "numtrap/tables/Classify.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::string_view HelpText =
    "   <RET>-Save Num   #-Enter Num   F5-Output File   F6-A_Code   F10-Line Save   ";
static_assert(HelpText.size() == 79);

struct KeyColumns {
  std::uint8_t column, width;
};
constexpr KeyColumns HelpKeys[] = {{4, 5}, {21, 1}, {35, 2}, {52, 2}, {64, 3}};

void Move(std::int16_t direction) {
  bool none = false, edge = false;
  ScanForNumber(true, ScanRow, direction, none, edge);
}

void OnEnter(KeyCode&) { SaveNumber(SaveKinds::Enter, KeyEnter); }
void OnLineSave(KeyCode&) { SaveNumber(SaveKinds::LineSave, KeyF10); }
void OnDigit(KeyCode& key) { SaveNumber(SaveKinds::TypedNumber, key); }
void OnLetter(KeyCode& key) { SaveNumber(SaveKinds::TypedText, key); }
void OnPrevious(KeyCode&) { Move(-1); }
void OnNext(KeyCode&) { Move(+1); }
void OnEsc(KeyCode&) {}

void OnHelp(KeyCode& key) {
  StoreRect(BarRow, 1, 1, 80, HelpCopy);
  WriteString(BarRow, 1, BarColor, HelpText);
  for (const KeyColumns& k : HelpKeys) SetAttrRect(BarRow, k.column, 1, k.width, KeyColor);
  ReadKeyCode(key, AllKeys, false);
  key = ' ';  // the key that ends the help line does nothing else
  RestoreRect(BarRow, 1, 1, 80, HelpCopy);
}

void OnOutputFile(KeyCode&) {
  // Esc goes back to the log in use before F5, not to a name that has just
  // failed (that one would bring the field back for ever), and to that very
  // file, wherever its name would lead from the user's folder now
  const auto before = OutputFileName;
  bool failed = false;
  do {
    EditField(OutputFileName, TextKeys, 60, Escaped, FieldMode::OutputFile, 13);
    if (Escaped) {
      OutputFileName = before;
      ReopenLog(failed);
    } else {
      OpenLog(failed);
    }
  } while (failed);
}

void OnDefaultAreaCode(KeyCode&) {
  EditField(DefaultAreaCode, DigitKeys, 3, Escaped, FieldMode::DefaultAreaCode, 30);
  if (Escaped) return;
  WriteString(BarRow, 45, OkColor, DefaultAreaCode.View());
  if (SevenDigitPattern()) ReclassifyCurrent();
}

void OnUnload(KeyCode&) { KitRequestUnload(CopyNumber); }

using BarHandler = void (*)(KeyCode&);
struct BarKey {
  KeyCode first, last;
  BarHandler handler;
};
constexpr BarKey KeyMap[] = {
    {KeyEnter, KeyEnter, OnEnter},
    {'0', '9', OnDigit},
    {'A', 'Z', OnLetter},
    {'a', 'z', OnLetter},
    {KeyF10, KeyF10, OnLineSave},
    {KeyF1, KeyF1, OnHelp},
    {KeyF5, KeyF5, OnOutputFile},
    {KeyF6, KeyF6, OnDefaultAreaCode},
    {KeyUp, KeyUp, OnPrevious},
    {KeyLeft, KeyLeft, OnPrevious},
    {KeyDown, KeyDown, OnNext},
    {KeyRight, KeyRight, OnNext},
    {KeyEsc, KeyEsc, OnEsc},
    {KeyAltX, KeyAltX, OnUnload},
};

constexpr KeySet MakeBarKeys() {
  KeySet s;
  for (const BarKey& k : KeyMap) KeySetAddRange(s, k.first, k.last);
  return s;
}

}  // namespace

const KeySet BarKeys = MakeBarKeys();

void DispatchBarKey(KeyCode& key) {
  for (const BarKey& k : KeyMap)
    if (key >= k.first && key <= k.last) return k.handler(key);
}
