#pragma once
// What a key token means: a PC key (character, scan code), the hot key, or
// the bytes a program that did not ask for extended keys expects.
#include <cstdint>
#include <string>

#include "platform/tsr/linux/KeyInput.h"

namespace termhost {

struct PcKey {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
};

// Modifier bits as xterm counts them (its parameter minus one).
inline constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4, ModMeta = 8;

// A key in the extended forms: CSI 27 ; mods ; code ~ and CSI code ; mods u.
struct ExtendedKey {
  char32_t code = 0;
  int mods = 0;
};
bool ExtendedKeyOf(const KeyToken& t, ExtendedKey& key);

// The hot key: a letter with a PC shift mask (0040:0017 bits; left and right
// Shift are one to a terminal), plus the fallback byte for terminals that
// cannot report Ctrl+Shift.
struct HotKey {
  char32_t letter = U'a';
  std::uint8_t shiftMask = 6;
  std::uint8_t fallback = 0x1C;  // Ctrl+\ .
};
HotKey HotKeyFromScan(std::uint8_t scan, std::uint8_t shiftMask);
bool IsHotKey(const KeyToken& t, const HotKey& hot);

// The bytes for a child that did not ask for extended keys: extended forms go
// back to their legacy bytes, everything else stays as it came.
void AppendLegacyBytes(const KeyToken& t, std::string& out);

// While the bar is up: Esc and a character that makes no Alt key of the bar
// (its one is Alt-X) were a lone Esc and then that character, typed close
// together (tmux joins them within its escape-time). The token becomes the
// Esc and the character goes back to the front of in, to come next: the bar
// closes and the shell gets what was typed. True when it split.
bool SplitEscFromAlt(KeyToken& t, KeyInput& in);

// The key as the PC keyboard gives it; false for tokens that are no PC key.
bool PcKeyOf(const KeyToken& t, PcKey& key);

// The scan code of the key that types an ASCII character on a US keyboard
// (0 when none does).
std::uint8_t ScanOfAscii(std::uint8_t ch);

}  // namespace termhost
