// The field editor as a table of key sequences and what they leave: the
// text, the cursor when the last key was read, and Escaped.
#include <gtest/gtest.h>

#include <string>

#include "numtrap/popup/FieldEditor.h"
#include "platform/pc/Keyboard.h"
#include "tests/support/PopupScreen.h"

namespace {

using popuptest::RowChars;
using popuptest::RowRoles;

// One row of the table: the field to open, the keys to feed it and what EditField must leave.
// Every script ends with the key that closes the field, so cursorColumn is where the cursor stood
// just before that key acted.
struct FieldCase {
  const char* name;
  FieldMode mode;
  bool digits;  // DigitKeys, else TextKeys
  // Counts characters of the text, not cells of the bar: a number has 10 digits but takes 12
  // cells, because its two hyphens are only drawn.
  std::uint8_t maxLength;
  // 1-based column of the first input cell; the prompt ends just before it. "Txt:" fills columns
  // 20-23, so its text starts at 24.
  std::uint8_t column;
  const char* initial;
  const char* keys;
  // With Esc this is the initial text again, whatever was typed.
  const char* text;
  std::uint8_t cursorColumn;  // 1-based, when the last key was read
  bool escaped;
};

constexpr FieldMode Txt = FieldMode::Text, Area = FieldMode::AreaCode,
                    DefArea = FieldMode::DefaultAreaCode, Num = FieldMode::Number,
                    Out = FieldMode::OutputFile, Loc = FieldMode::LocalFile;

// Expected cursor columns are the field's column plus the cells passed. Ten digits of a number
// from column 19 give 19 + 10 + 2 hyphens = 31; three digits give 19 + 3 + 1 = 23, already past
// the first hyphen. Where Enter is refused, the script goes on: in "2{Enter}1{Enter}2{Enter}" the
// first two are ignored and only the third, with the cursor past the last digit at 25, closes the
// field.
const FieldCase Cases[] = {
    // mode 0: cursor after the text, typing goes on after it, Enter always
    {"typed", Txt, false, 57, 24, "", "abc{Enter}", "abc", 27, false},
    {"continues after the text", Txt, false, 57, 24, "a", "bc{Enter}", "abc", 27, false},
    {"empty accepted", Txt, false, 57, 24, "", "{Enter}", "", 24, false},
    {"overtype after Home", Txt, false, 57, 24, "", "abc{Home}X{Enter}", "Xbc", 25, false},
    {"Backspace", Txt, false, 57, 24, "", "abc{Left}{Bs}{Enter}", "ac", 25, false},
    {"Backspace at 1", Txt, false, 57, 24, "xy", "{Home}{Bs}{Enter}", "xy", 24, false},
    {"Del", Txt, false, 57, 24, "", "abc{Home}{Del}{Enter}", "bc", 24, false},
    {"Del at the end", Txt, false, 57, 24, "ab", "{Del}{Enter}", "ab", 26, false},
    {"Ctrl-Z cuts", Txt, false, 57, 24, "", "abc{Left}{Left}{CtrlZ}{Enter}", "a", 25, false},
    {"Ctrl-Z at 1 empties", Txt, false, 57, 24, "abc", "{Home}{CtrlZ}{Enter}", "", 24, false},
    {"Ctrl-X anywhere", Txt, false, 57, 24, "abc", "{Left}{CtrlX}{Enter}", "", 24, false},
    {"Right at the end", Txt, false, 57, 24, "abc", "{Right}{Right}{Enter}", "abc", 27, false},
    {"Left at 1", Txt, false, 57, 24, "ab", "{Home}{Left}x{Enter}", "xb", 25, false},
    {"End", Txt, false, 57, 24, "ab", "{Home}{End}c{Enter}", "abc", 27, false},
    {"Esc gives the text back", Txt, false, 57, 24, "zz", "abc{CtrlX}{Esc}", "zz", 24, true},
    {"full field", Txt, false, 3, 24, "", "abcd{Enter}", "abc", 27, false},
    {"126 is not typed", Txt, false, 57, 24, "", "a~b{Enter}", "ab", 26, false},
    {"125 is typed", Txt, false, 57, 24, "", "a}}{Enter}", "a}", 26, false},
    {"other extended keys dropped", Txt, false, 57, 24, "", "a{F1}{Up}b{Enter}", "ab", 26, false},
    {"a code of 211 is Del", Txt, false, 57, 24, "ab", "{Home}{#211}{Enter}", "b", 24, false},
    {"letters kept as typed", Txt, false, 57, 24, "", "aB{Enter}", "aB", 26, false},
    // modes 1 and 2: cursor on the first digit, a first digit clears, Enter at 4
    {"Enter on the pre-filled code", Area, true, 3, 22, "313", "{Enter}{Esc}", "313", 22, true},
    {"End and Enter accept it", Area, true, 3, 22, "313", "{End}{Enter}", "313", 25, false},
    {"three digits replace it", Area, true, 3, 22, "313", "212{Enter}", "212", 25, false},
    {"Enter before the third digit", Area, true, 3, 22, "313", "2{Enter}1{Enter}2{Enter}", "212", 25, false},
    {"letters dropped", Area, true, 3, 22, "313", "a2b12{Enter}", "212", 25, false},
    {"Home, and typing replaces again", Area, true, 3, 22, "313", "212{Home}405{Enter}", "405", 25, false},
    {"a fourth digit is cut", Area, true, 3, 22, "313", "2125{Enter}", "212", 25, false},
    {"Esc after typing", Area, true, 3, 22, "313", "21{Esc}", "313", 24, true},
    {"default area code", DefArea, true, 3, 30, "313", "{End}{Enter}", "313", 33, false},
    {"default area code typed", DefArea, true, 3, 30, "313", "909{Enter}", "909", 33, false},
    // mode 3: the template; Enter only after the tenth digit
    {"ten digits", Num, true, 10, 19, "5", "551234567{Enter}", "5551234567", 31, false},
    {"nine digits", Num, true, 10, 19, "5", "55123456{Enter}{Esc}", "5", 30, true},
    {"cursor back in the digits", Num, true, 10, 19, "5", "551234567{Left}{Enter}{Esc}", "5", 30, true},
    {"an eleventh digit is cut", Num, true, 10, 19, "5", "5512345678{Enter}", "5551234567", 31, false},
    {"cursor skips the first hyphen", Num, true, 10, 19, "", "123{Esc}", "", 23, true},
    {"cursor skips the second hyphen", Num, true, 10, 19, "", "123456{Esc}", "", 27, true},
    // modes 4 and 5: letters as typed (a new file takes the name so), the
    // first character clears, Enter always
    {"output file typed", Out, false, 60, 13, "LIST.TXT", "c:\\New.txt{Enter}", "c:\\New.txt", 23, false},
    {"output file kept", Out, false, 60, 13, "LIST.TXT", "{Enter}", "LIST.TXT", 13, false},
    {"output file extended", Out, false, 60, 13, "LIST.TXT", "{End}x{Enter}", "LIST.TXTx", 22, false},
    {"output file Esc", Out, false, 60, 13, "LIST.TXT", "new{Esc}", "LIST.TXT", 16, true},
    {"local file", Loc, false, 60, 13, "", "a.dat{Enter}", "a.dat", 18, false},
};

struct CursorLog {
  std::uint8_t column = 0;  // 1-based, at the latest key
  bool visible = false;
};

// Overwrites the log at each key, so after EditField returns it still holds the state at the last
// one. The hardware column counts from 0, the table from 1.
void RecordCursor(std::size_t, void* ctx) {
  const pc::HardwareCursor hw = pc::VideoHardwareCursor();
  auto* log = static_cast<CursorLog*>(ctx);
  log->column = std::uint8_t(hw.col + 1);
  log->visible = hw.visible;
}

class FieldEditor : public ::testing::Test {
 protected:
  // The bar gets real text in several colours, so that a field which fails to put back a cell or
  // its colour shows up. The blanks go first, as they cover the whole row.
  void SetUp() override {
    popuptest::FreshPc();
    BarRow = 25;
    // a bar as the pop-up leaves it: classification and status
    WriteString(25, 1, BarColor, std::string(80, ' '));
    WriteString(25, 1, OkColor, "DETROIT");
    WriteString(25, 13, AlertColor, "NotLocal");
    WriteString(25, 23, KeyColor, "F1-Help  Default Area: 313");
    SimKeysObserve(RecordCursor, &cursor);
  }
  CursorLog cursor;
};

TEST_F(FieldEditor, KeySequences) {
  for (const FieldCase& c : Cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.keys);
    ASSERT_TRUE(SimKeysLoad(c.keys));
    // Characters and colours together, taken anew for each row, so that each case is compared with
    // the bar it started from.
    const std::string barBefore = RowChars(25) + RowRoles(25);
    ShortString<80> text(c.initial);
    // Starts as the opposite of the expected value, so a call that never sets it fails in both
    // directions.
    bool escaped = !c.escaped;
    EditField(text, c.digits ? DigitKeys : TextKeys, c.maxLength, escaped, c.mode, c.column);
    EXPECT_EQ(text.View(), c.text);
    EXPECT_EQ(escaped, c.escaped);
    EXPECT_EQ(cursor.column, c.cursorColumn);
    EXPECT_TRUE(cursor.visible);
    // Keys left over would mean that the field closed too early, for example on an Enter it should
    // have ignored.
    EXPECT_EQ(SimKeysLeft(), 0u);
    // the bar exactly as before, the cursor hidden again
    EXPECT_EQ(RowChars(25) + RowRoles(25), barBefore);
    EXPECT_FALSE(pc::VideoHardwareCursor().visible);
  }
  EXPECT_EQ(SimKeysStarved(), 0u);
}

// What the field shows at a key: prompt, input cells and the columns kept.
struct Shown {
  std::string chars, roles;
};
// The picture has to be taken while a key is being read: EditField restores the bar before it
// returns, so the row would show nothing of the field afterwards.
void RecordBar(std::size_t, void* ctx) {
  *static_cast<Shown*>(ctx) = Shown{RowChars(25), RowRoles(25)};
}

// The last picture is the one at Enter, with "ab" already in the field. The 57 input cells run
// from column 24 to the right edge, 24 + 57 - 1 = 80.
TEST_F(FieldEditor, PlainDisplay) {
  Shown shown;
  SimKeysObserve(RecordBar, &shown);
  ASSERT_TRUE(SimKeysLoad("ab{Enter}"));
  ShortString<80> text;
  bool escaped = false;
  EditField(text, TextKeys, 57, escaped, FieldMode::Text, 24);
  // columns 1-18 keep the classification; 19 on are cleared; prompt at 20
  EXPECT_EQ(shown.chars, "DETROIT     NotLoc Txt:ab" + std::string(55, ' '));
  // By column: 1-7 city, 8-12 blank, 13-18 what is left of "NotLocal", 19 cleared, 20-23 prompt,
  // 24-80 input.
  EXPECT_EQ(shown.roles, "OOOOOOO" + std::string(5, 'B') + "AAAAAA" + "B" + "BBBB" +
                             std::string(57, 'A'));
}

// The ten-character prompt starts at column 12 and so covers "NotLocal" from 13 on; only the city
// stays.
TEST_F(FieldEditor, AreaCodeDisplay) {
  Shown shown;
  SimKeysObserve(RecordBar, &shown);
  // End is needed because Enter is refused while the cursor is still on the first digit.
  ASSERT_TRUE(SimKeysLoad("{End}{Enter}"));
  ShortString<3> text("313");
  bool escaped = false;
  EditField(text, DigitKeys, 3, escaped, FieldMode::AreaCode, 22);
  EXPECT_EQ(shown.chars.substr(0, 24), "DETROIT    Area Code:313");
  EXPECT_EQ(shown.roles.substr(0, 25), "OOOOOOO" + std::string(4 + 10, 'B') + "AAA" + "B");
}

// Seven digits show both hyphens, at columns 22 and 26, and three cells still empty. Esc ends it,
// since Enter would be refused before the tenth digit.
TEST_F(FieldEditor, TelephoneTemplate) {
  Shown shown;
  SimKeysObserve(RecordBar, &shown);
  ASSERT_TRUE(SimKeysLoad("1234567{Esc}"));
  ShortString<16> text;
  bool escaped = false;
  EditField(text, DigitKeys, 10, escaped, FieldMode::Number, 19);
  // mode 3 clears columns 1-18 as well; the hyphens are in the bar's colour
  EXPECT_EQ(shown.chars.substr(0, 31), "           Number:123-456-7    ");
  EXPECT_EQ(shown.roles.substr(0, 31), std::string(18, 'B') + "AAABAAABAAAAB");
}

// The prompt takes columns 1-12, so nothing of the classification remains; the 60 input cells end
// at 72 and the last eight keep the bar's colour. Enter is the only key, so this is the field as
// it opens.
TEST_F(FieldEditor, OutputFilePrompt) {
  Shown shown;
  SimKeysObserve(RecordBar, &shown);
  ASSERT_TRUE(SimKeysLoad("{Enter}"));
  ShortString<60> text("LIST.TXT");
  bool escaped = false;
  EditField(text, TextKeys, 60, escaped, FieldMode::OutputFile, 13);
  EXPECT_EQ(shown.chars, "Output File:LIST.TXT" + std::string(60, ' '));
  EXPECT_EQ(shown.roles, std::string(12, 'B') + std::string(60, 'A') + std::string(8, 'B'));
}

TEST(ReadKeyCode, ExtendedKeysUpperCaseAndTheAllowedSet) {
  popuptest::FreshPc();
  struct Row {
    const char* keys;
    bool upper;
    // An extended key comes back as 128 plus its scan code: {x:59} and F1 both give 128 + 59 =
    // 187.
    KeyCode expect;
  } rows[] = {
      {"{F1}", false, 187}, {"{AltX}", false, 173}, {"{F10}", false, 196},
      {"{Del}", false, 211}, {"a", true, 'A'},      {"a", false, 'a'},
      {"{x:59}", false, 187},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keys);
    ASSERT_TRUE(SimKeysLoad(r.keys));
    KeyCode key = 0;
    ReadKeyCode(key, AllKeys, r.upper);
    EXPECT_EQ(key, r.expect);
  }
  // keys outside the set are dropped until one inside comes
  ASSERT_TRUE(SimKeysLoad("x{F2}7"));
  KeyCode key = 0;
  ReadKeyCode(key, DigitKeys, false);
  EXPECT_EQ(key, '7');
  // The dropped keys are consumed, not kept for a later read.
  EXPECT_EQ(SimKeysLeft(), 0u);
}

TEST(KeySets, Members) {
  // Wider than a byte on purpose: an 8-bit counter would wrap at 255 and never end the loop.
  for (unsigned k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    // Backspace, Enter, Ctrl-X, Ctrl-Z and Esc, then 128 plus the scan codes of Home, Left, Right,
    // End and Del. Both restricted sets must hold these, or a field could not be edited or left.
    const bool editing = k == 8 || k == 13 || k == 24 || k == 26 || k == 27 || k == 199 ||
                         k == 203 || k == 205 || k == 207 || k == 211;
    EXPECT_EQ(KeySetHas(TextKeys, KeyCode(k)), editing || (k >= 32 && k <= 125));
    EXPECT_EQ(KeySetHas(DigitKeys, KeyCode(k)), editing || (k >= '0' && k <= '9'));
    EXPECT_TRUE(KeySetHas(AllKeys, KeyCode(k)));
  }
}

}  // namespace
