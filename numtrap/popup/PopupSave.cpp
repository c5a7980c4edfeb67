// The four saves, step by step in their fixed order, and the snapshot that
// an abandoned save or a typed number puts back.
#include "numtrap/popup/NumberLog.h"
#include "numtrap/popup/PopupBar.h"
#include "numtrap/recognition/Patterns.h"
#include "numtrap/recognition/Scanner.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/tables/Classify.h"

namespace {

// Area code, "-", seven-digit number: the full form for the classification.
ShortString<16> WithAreaCode(std::string_view areaCode) {
  // at most the three characters of an area code field (which also tells
  // the compiler how much is copied)
  ShortString<16> full(areaCode.substr(0, AreaCodeMax));
  full.Append('-');
  full.Append(CurrentNumber.View());
  return full;
}

void TypeNumber(KeyCode digit) {
  CurrentNumber = "";
  CurrentNumber.Append(char(digit));
  // After Esc the field holds just the first digit again; SaveNumber then restores the number that
  // was highlighted.
  EditField(CurrentNumber, DigitKeys, 10, Escaped, FieldMode::Number, 19);
  if (Escaped) return;
  const std::string_view d = CurrentNumber.View();
  // d views CurrentNumber itself, so the parts are gathered in full before the assignment
  // overwrites it: 2125550123 becomes 212-555-0123.
  ShortString<16> full(d.substr(0, 3));
  full.Append('-');
  full.Append(d.substr(3, 3));
  full.Append('-');
  full.Append(d.substr(6, 4));
  CurrentNumber = full;
  ClassifyNumber(CurrentNumber.View());
}

void TypeDescription(KeyCode letter) {
  EditText = "";
  EditText.Append(char(letter));
  EditField(EditText, TextKeys, 57, Escaped, FieldMode::Text, 24);
  if (!Escaped) Description = EditText;
}

void AskAreaCode() {
  // The field edits a copy, so a code typed for one number leaves the default unchanged.
  TypedAreaCode = DefaultAreaCode;
  EditField(TypedAreaCode, DigitKeys, 3, Escaped, FieldMode::AreaCode, 22);
  if (!Escaped) ClassifyNumber(WithAreaCode(TypedAreaCode.View()).View());
}

void AskDescription() {
  EditText = "";
  EditField(EditText, TextKeys, 57, Escaped, FieldMode::Text, 24);
  if (!Escaped) Description = EditText;
}

void LogNumber(bool sevenDigit) {
  // The area code joins CurrentNumber only now; until here it went into temporaries, so an
  // abandoned save never has to strip it.
  if (sevenDigit) CurrentNumber = WithAreaCode(TypedAreaCode.View());
  AppendLogLine(CurrentNumber.View(), IsLocal, IsNwk, CityTable[CityIndex].CityCode.View(),
                Description.View());
  // The scan replaces CurrentNumber and Description with the next number's, so it must follow the
  // append. Reaching the bar sets ExitRequest, which ends KeyLoop. A typed number leaves the
  // highlight where it is.
  if (!NoNumbers && SaveKind != SaveKinds::TypedNumber) {
    bool none = false;
    ScanForNumber(true, ScanRow, +1, none, ExitRequest);
  }
}

}  // namespace

bool SevenDigitPattern() { return IsSevenDigitPattern(PatternNo) && PatternNo <= PatternCount; }

// Before the first number ever found there is no pattern and nothing to show.
void ReclassifyCurrent() {
  if (SevenDigitPattern())
    ClassifyNumber(WithAreaCode(DefaultAreaCode.View()).View());
  else if (PatternNo >= 1 && PatternNo <= 9)
    ClassifyNumber(CurrentNumber.View());
}

void TakeSnapshot() { Saved = Snapshot{CurrentNumber, Description, CityIndex}; }

void PutBackSnapshot() {
  CurrentNumber = Saved.number;
  Description = Saved.description;
  CityIndex = Saved.cityIndex;
  // The abandoned or typed entry may have been classified already, so the restored number is
  // classified again, after CurrentNumber is back.
  ReclassifyCurrent();
}

void SaveNumber(SaveKinds kind, KeyCode key) {
  SaveKind = kind;
  const bool typedNumber = kind == SaveKinds::TypedNumber;
  // Fixed before LogNumber, whose scan can change PatternNo. A typed number brings its own area
  // code, whatever pattern is highlighted.
  const bool askArea = SevenDigitPattern() && !typedNumber;
  if (typedNumber) TypeNumber(key);
  if (kind == SaveKinds::TypedText) TypeDescription(key);
  if (!Escaped && askArea) AskAreaCode();
  if (!Escaped && (kind == SaveKinds::Enter || typedNumber)) AskDescription();
  if (!Escaped) LogNumber(askArea);
  // After the other completed saves the scan has already loaded the next number, which putting
  // back the snapshot would overwrite.
  if (Escaped || typedNumber) PutBackSnapshot();
}
