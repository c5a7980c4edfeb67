#pragma once
// The one-line input fields of the bar and the key reader under them.
#include <cstddef>
#include <cstdint>

#include "common/ByteSet.h"
#include "common/ShortString.h"

// The character code of an ordinary key, or 128 plus the scan code of an
// extended key (one the keyboard reports as character 0, then the scan code).
using KeyCode = std::uint8_t;

inline constexpr KeyCode KeyBackspace = 8;
inline constexpr KeyCode KeyEnter = 13;
inline constexpr KeyCode KeyCtrlX = 24;
inline constexpr KeyCode KeyCtrlZ = 26;
inline constexpr KeyCode KeyEsc = 27;
inline constexpr KeyCode KeyAltX = 128 + 45;
inline constexpr KeyCode KeyF1 = 128 + 59;
inline constexpr KeyCode KeyF5 = 128 + 63;
inline constexpr KeyCode KeyF6 = 128 + 64;
inline constexpr KeyCode KeyF10 = 128 + 68;
inline constexpr KeyCode KeyHome = 128 + 71;
inline constexpr KeyCode KeyUp = 128 + 72;
inline constexpr KeyCode KeyLeft = 128 + 75;
inline constexpr KeyCode KeyRight = 128 + 77;
inline constexpr KeyCode KeyEnd = 128 + 79;
inline constexpr KeyCode KeyDown = 128 + 80;
inline constexpr KeyCode KeyDel = 128 + 83;

// An allowed-key set is a byte set of key codes.
using KeySet = ByteSet;

constexpr bool KeySetHas(const KeySet& s, KeyCode k) { return ByteSetHas(s, k); }
constexpr void KeySetAddRange(KeySet& s, KeyCode first, KeyCode last) {
  for (unsigned k = first; k <= last; ++k) ByteSetAdd(s, KeyCode(k));
}

// The fields' sets. TextKeys: 8, 13, 24, 26, 27, 32-125, Home, Left, Right,
// End, Del. DigitKeys: the same with only the digits 48-57 as characters.
extern const KeySet TextKeys;
extern const KeySet DigitKeys;
extern const KeySet AllKeys;  // 0..255

// Waits for a key in allowed and stores its code; every other key is dropped.
void ReadKeyCode(KeyCode& key, const KeySet& allowed, bool upperCase);

enum class FieldMode : std::uint8_t {
  Text = 0,             // "Txt:"
  AreaCode = 1,         // "Area Code:"
  DefaultAreaCode = 2,  // "Default Area Code:"
  Number = 3,           // "Number:", telephone template
  OutputFile = 4,       // "Output File:"
  LocalFile = 5,        // "Local File:"
};

// The text being edited: the caller's buffer, its length and its capacity.
struct FieldText {
  char* text;
  std::uint8_t* len;
  std::size_t capacity;
};

// Runs one field on BarRow with its input from column. On return text holds
// the edited text, or its value on entry when escaped is set; the bar row is
// exactly as it was before the call.
void EditField(FieldText text, const KeySet& allowed, std::uint8_t maxLength,
               bool& escaped, FieldMode mode, std::uint8_t column);

template <std::size_t N>
void EditField(ShortString<N>& text, const KeySet& allowed, std::uint8_t maxLength,
               bool& escaped, FieldMode mode, std::uint8_t column) {
  EditField(FieldText{text.text, &text.len, N}, allowed, maxLength, escaped, mode, column);
}
