// The key reader under the bar and its fields.
#include "numtrap/popup/FieldEditor.h"

#include "platform/pc/Keyboard.h"

void ReadKeyCode(KeyCode& key, const KeySet& allowed, bool upperCase) {
  for (;;) {
    std::uint8_t ch = 0, scan = 0;
    pc::KeyboardRead(ch, scan);
    KeyCode c = ch;
    if (upperCase && c >= 'a' && c <= 'z') c = KeyCode(c - 32);
    // an extended key: character 0, then its scan code
    if (c == 0) c = KeyCode(128 + scan);
    if (KeySetHas(allowed, c)) {
      key = c;
      return;
    }
  }
}
