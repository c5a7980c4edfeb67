/*
 * A token is read here in three ways: IsHotKey tests it against the hot key, PcKeyOf turns it into
 * a character and scan code, and AppendLegacyBytes turns it back into plain terminal bytes. All
 * three rely on ExtendedKeyOf, which reduces both extended forms to a code and modifier bits.
 * Characters find their scan codes in a table built at compile time from a US layout, while cursor
 * and function keys have codes of their own. SplitEscFromAlt alone changes its token and puts
 * bytes back into the input queue, for the next NextKeyToken call to find.
 */
#include "platform/tsr/linux/KeyMap.h"

#include <array>

#include "common/charset/Cp437.h"

namespace termhost {
namespace {

// Scan codes 1..0x39 of a US keyboard, unshifted and shifted ('\0' = none).
constexpr char kUnshifted[] = "\x1b" "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./\0*\0 ";
// Index i in both strings is scan code i + 1, so they must keep the same length and order: 'a' and
// 'A' at index 29 are scan 0x1E. The Esc is a literal of its own above, or \x1b would swallow the
// digits after it.
constexpr char kShifted[] = "\x1b" "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?\0*\0 ";

constexpr std::array<std::uint8_t, 128> BuildScanTable() {
  std::array<std::uint8_t, 128> t{};
  for (int i = 0; i < int(sizeof kUnshifted) - 1; ++i) {
    auto u = std::uint8_t(kUnshifted[i]), s = std::uint8_t(kShifted[i]);
    // The first key found keeps a character: '*' stays with Shift+8 (0x09), though 0x37 types it
    // too.
    if (u && !t[u]) t[u] = std::uint8_t(i + 1);
    if (s && !t[s]) t[s] = std::uint8_t(i + 1);
  }
  for (int c = 1; c <= 26; ++c) t[c] = t[c + 'a' - 1];  // Ctrl+letter
  t[0x08] = 0x0E;
  t[0x09] = 0x0F;
  t[0x0D] = 0x1C;
  t[0x1B] = 0x01;
  t[0x1C] = 0x2B;
  t[0x1D] = 0x1B;
  t[0x1E] = 0x07;
  t[0x1F] = 0x0C;
  t[0x7F] = 0x0E;
  return t;
}
constexpr std::array<std::uint8_t, 128> kScanOf = BuildScanTable();

// Navigation keys: scan code plain, with Ctrl, with Alt.
struct NavKey {
  std::uint8_t plain, ctrl, alt;
};
constexpr NavKey kHome{0x47, 0x77, 0x97}, kUp{0x48, 0x8D, 0x98}, kPgUp{0x49, 0x84, 0x99},
    kLeft{0x4B, 0x73, 0x9B}, kCenter{0x4C, 0x8F, 0x00}, kRight{0x4D, 0x74, 0x9D},
    kEnd{0x4F, 0x75, 0x9F}, kDown{0x50, 0x91, 0xA0}, kPgDn{0x51, 0x76, 0xA1},
    kIns{0x52, 0x92, 0xA2}, kDel{0x53, 0x93, 0xA3};

// Function key n (1..12): plain, Shift, Ctrl, Alt.
std::uint8_t FunctionScan(int n, int mods) {
  // Alt outranks Ctrl and Ctrl outranks Shift when several are held: Ctrl+F5 is 0x5E + 4 = 0x62.
  // F11 and F12 have pairs of their own, so Alt+F12 is 0x8B + 1 = 0x8C.
  if (n <= 10) {
    if (mods & ModAlt) return std::uint8_t(0x68 + n - 1);
    if (mods & ModCtrl) return std::uint8_t(0x5E + n - 1);
    if (mods & ModShift) return std::uint8_t(0x54 + n - 1);
    return std::uint8_t(0x3B + n - 1);
  }
  int i = n - 11;
  if (mods & ModAlt) return std::uint8_t(0x8B + i);
  if (mods & ModCtrl) return std::uint8_t(0x89 + i);
  if (mods & ModShift) return std::uint8_t(0x87 + i);
  return std::uint8_t(0x85 + i);
}

std::uint8_t NavScan(const NavKey& k, int mods) {
  if ((mods & ModAlt) && k.alt) return k.alt;
  if (mods & ModCtrl) return k.ctrl;
  return k.plain;
}

// xterm puts the modifiers in the second parameter as 1 + bits.
int ModsOf(const KeyToken& t, int index) {
  // ESC [ 1 ; 5 A gives 5 - 1 = 4, which is Ctrl; a missing or zero parameter gives no modifiers.
  int m = t.Param(index, 1) - 1;
  return m < 0 ? 0 : m;
}

// CSI finals of cursor and function keys (also the SS3 forms).
bool FinalKey(char final, int mods, PcKey& key) {
  const NavKey* nav = nullptr;
  switch (final) {
    case 'A': nav = &kUp; break;
    case 'B': nav = &kDown; break;
    case 'C': nav = &kRight; break;
    case 'D': nav = &kLeft; break;
    case 'E': nav = &kCenter; break;
    case 'F': nav = &kEnd; break;
    case 'H': nav = &kHome; break;
    case 'P': key = {0, FunctionScan(1, mods)}; return true;
    case 'Q': key = {0, FunctionScan(2, mods)}; return true;
    case 'R': key = {0, FunctionScan(3, mods)}; return true;
    case 'S': key = {0, FunctionScan(4, mods)}; return true;
    case 'Z': key = {0, 0x0F}; return true;  // Shift+Tab
    default: return false;
  }
  key = {0, NavScan(*nav, mods)};
  return key.scan != 0;
}

// CSI n ~ keys.
bool TildeKey(int n, int mods, PcKey& key) {
  static constexpr struct {
    int n;
    const NavKey* nav;
    int fkey;
  } kTable[] = {
      {1, &kHome, 0}, {2, &kIns, 0},  {3, &kDel, 0},  {4, &kEnd, 0},  {5, &kPgUp, 0},
      {6, &kPgDn, 0}, {7, &kHome, 0}, {8, &kEnd, 0},  {11, nullptr, 1}, {12, nullptr, 2},
      {13, nullptr, 3}, {14, nullptr, 4}, {15, nullptr, 5}, {17, nullptr, 6}, {18, nullptr, 7},
      {19, nullptr, 8}, {20, nullptr, 9}, {21, nullptr, 10}, {23, nullptr, 11}, {24, nullptr, 12},
  };
  for (const auto& e : kTable) {
    if (e.n != n) continue;
    key = {0, e.nav ? NavScan(*e.nav, mods) : FunctionScan(e.fkey, mods)};
    return true;
  }
  return false;
}

// The application keypad's SS3 forms.
bool KeypadKey(char final, PcKey& key) {
  // The two strings pair up by index and must stay aligned. The scan code is that of the main
  // keyboard's key, so keypad 5 gives 0x06.
  static constexpr char kFinals[] = "pqrstuvwxyMjkmnoX";
  static constexpr char kChars[] = "0123456789\r*+-./=";
  for (int i = 0; kFinals[i]; ++i) {
    if (kFinals[i] != final) continue;
    auto ch = std::uint8_t(kChars[i]);
    key = {ch, ch == '\r' ? std::uint8_t(0x1C) : ScanOfAscii(ch)};
    return true;
  }
  return false;
}

// Kitty reports the keypad's keys with codes of their own (57399 on).
constexpr char32_t KittyKeypadFirst = 57399, KittyKeypadLast = 57427;
constexpr char kKittyKeypadChars[] = "0123456789./*-+\r=,";  // KP_0 .. KP_SEPARATOR
// The 18 characters above cover 57399 to 57416, and these 11 keys cover 57417 to 57427, so the
// order here must be that of the codes.
const NavKey* const kKittyKeypadNav[] = {&kLeft, &kRight, &kUp,  &kDown, &kPgUp,  &kPgDn,
                                         &kHome, &kEnd,   &kIns, &kDel,  &kCenter};
// The legacy bytes of those navigation keys, in the same order.
const char* const kKittyKeypadNavBytes[] = {"\x1b[D",  "\x1b[C",  "\x1b[A", "\x1b[B",
                                            "\x1b[5~", "\x1b[6~", "\x1b[H", "\x1b[F",
                                            "\x1b[2~", "\x1b[3~", "\x1b[E"};

bool IsKittyKeypad(char32_t code) { return code >= KittyKeypadFirst && code <= KittyKeypadLast; }

// A keypad key as text ('\0' for a navigation key).
char KittyKeypadChar(char32_t code) {
  std::size_t i = code - KittyKeypadFirst;
  return i < sizeof kKittyKeypadChars - 1 ? kKittyKeypadChars[i] : '\0';
}

// Valid only for a code that passed IsKittyKeypad and has no character; another would index
// outside the tables.
std::size_t KittyKeypadNavIndex(char32_t code) {
  return code - KittyKeypadFirst - (sizeof kKittyKeypadChars - 1);
}

bool KittyKeypadKey(char32_t code, int mods, PcKey& key) {
  if (char c = KittyKeypadChar(code)) {
    key = {std::uint8_t(c), c == '\r' ? std::uint8_t(0x1C) : ScanOfAscii(std::uint8_t(c))};
    return true;
  }
  key = {0, NavScan(*kKittyKeypadNav[KittyKeypadNavIndex(code)], mods)};
  return key.scan != 0;
}

bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
char32_t Upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// Alt+key on the PC: (0, scan), digits and - = having their own codes.
PcKey AltKey(char32_t c) {
  if (c >= '1' && c <= '9') return {0, std::uint8_t(0x78 + (c - '1'))};
  if (c == '0') return {0, 0x81};
  if (c == '-') return {0, 0x82};
  if (c == '=') return {0, 0x83};
  // Other keys keep their plain scan code: Alt+A is (0, 0x1E), while Alt+5 above is 0x78 + 4 =
  // 0x7C.
  if (c < 128) return {0, ScanOfAscii(std::uint8_t(Lower(c)))};
  return {0, 0};
}

bool CharKey(char32_t c, int mods, PcKey& key) {
  if (c >= 128) {
    std::uint8_t b;
    if (!UnicodeToCp437(c, b)) return false;
    key = {b, 0};
    return true;
  }
  if (mods & ModAlt) {
    key = AltKey(c);
    return key.scan != 0;
  }
  if (mods & ModCtrl) {
    if (IsLetter(c)) {
      key = {std::uint8_t(c & 0x1F), ScanOfAscii(std::uint8_t(Lower(c)))};
      return true;
    }
    if (c == '\r') {
      key = {0x0A, 0x1C};
      return true;
    }
    // Ctrl+[ becomes 0x1B and takes its scan from the table; Ctrl+@ becomes 0, which the zero test
    // further down turns away.
    if (c >= '@' && c <= '_') c &= 0x1F;
  }
  if ((mods & ModShift) && IsLetter(c)) c = Upper(c);
  if (c == '\t' && (mods & ModShift)) {
    key = {0, 0x0F};
    return true;
  }
  if (c == 0x7F) c = 0x08;
  if (c == 0) return false;
  key = {std::uint8_t(c), ScanOfAscii(std::uint8_t(c))};
  return true;
}

// The legacy byte of Ctrl with a character, as xterm sends it.
char32_t CtrlChar(char32_t c) {
  if (IsLetter(c) || (c >= '@' && c <= '_')) return c & 0x1F;
  if (c >= 'a' - 1 && c <= '~') return c & 0x1F;  // ` { | } ~
  if (c == ' ' || c == '2') return 0;
  if (c >= '3' && c <= '7') return c - '3' + 0x1B;
  if (c == '8' || c == '?') return 0x7F;
  if (c == '/') return 0x1F;
  if (c == 0x7F) return 0x08;
  return c;
}

}  // namespace

std::uint8_t ScanOfAscii(std::uint8_t ch) { return ch < 128 ? kScanOf[ch] : 0; }

bool ExtendedKeyOf(const KeyToken& t, ExtendedKey& key) {
  if (t.kind != KeyTokenKind::Csi || t.prefix || t.intermediate) return false;
  // ESC [ 27 ; 6 ; 65 ~ gives code 65 with mods 5, Shift and Ctrl; in the form below, ESC [ 97 ; 6
  // u gives code 97 with the same mods.
  if (t.final == '~' && t.nparams == 3 && t.params[0] == 27) {
    key = {char32_t(t.Param(2, 0)), ModsOf(t, 1)};
    return key.code != 0;
  }
  if (t.final == 'u' && t.nparams >= 1 && t.params[0] > 0) {
    // Caps Lock and Num Lock (kitty's 64 and 128) change nothing here.
    key = {char32_t(t.params[0]), ModsOf(t, 1) & ~(64 | 128)};
    return true;
  }
  return false;
}

HotKey HotKeyFromScan(std::uint8_t scan, std::uint8_t shiftMask) {
  HotKey hot;
  hot.shiftMask = shiftMask;
  // sizeof counts the closing NUL, so scan 57 (the space bar) is the last one accepted. A key
  // without a printable character, such as Enter, leaves the letter at its default.
  if (scan > 0 && scan < sizeof kUnshifted) {
    auto c = std::uint8_t(kUnshifted[scan - 1]);
    if (c >= 0x20) hot.letter = c;
  }
  return hot;
}

bool IsHotKey(const KeyToken& t, const HotKey& hot) {
  if (t.kind == KeyTokenKind::Byte) return t.ch == hot.fallback;
  ExtendedKey k;
  if (!ExtendedKeyOf(t, k)) return false;
  // the fallback as a terminal reporting every Ctrl key sends it
  if (k.mods == ModCtrl && k.code < 128 && CtrlChar(k.code) == hot.fallback && k.code != hot.fallback)
    return true;
  if (Lower(k.code) != Lower(hot.letter)) return false;
  // ESC [ 27 ; 5 ; 65 ~ carries no Shift bit, but its uppercase code counts as Shift. IsLetter is
  // needed because Upper leaves other characters as they are, and they would all look shifted.
  bool shift = (k.mods & ModShift) || (IsLetter(k.code) && k.code == Upper(k.code));
  bool wantShift = (hot.shiftMask & 0x03) != 0;
  bool wantCtrl = (hot.shiftMask & 0x04) != 0;
  bool wantAlt = (hot.shiftMask & 0x08) != 0;
  // The match is exact: with mask 6, Ctrl+Shift+Alt+A is not the hot key, nor is Ctrl+Shift+A with
  // Meta held.
  if (k.mods & ~(ModShift | ModAlt | ModCtrl)) return false;
  return shift == wantShift && ((k.mods & ModCtrl) != 0) == wantCtrl &&
         ((k.mods & ModAlt) != 0) == wantAlt;
}

void AppendLegacyBytes(const KeyToken& t, std::string& out) {
  ExtendedKey k;
  // Keypad codes lie above 57344, so this must come before the next test, which would pass them on
  // raw. Their modifiers are dropped.
  if (ExtendedKeyOf(t, k) && t.final == 'u' && IsKittyKeypad(k.code)) {
    if (char c = KittyKeypadChar(k.code))
      out += c;
    else
      out += kKittyKeypadNavBytes[KittyKeypadNavIndex(k.code)];
    return;
  }
  if (!ExtendedKeyOf(t, k) || (t.final == 'u' && k.code >= 57344)) {  // kitty's private keys
    out += t.raw;
    return;
  }
  char32_t c = k.code;
  if ((k.mods & ModShift) && IsLetter(c)) c = Upper(c);
  if (c == '\t' && (k.mods & ModShift)) {
    if (k.mods & ModAlt) out += '\x1b';
    out += "\x1b[Z";
    return;
  }
  // Ctrl+Shift+A comes out as 0x01, the same as Ctrl+A, and Alt puts an Esc before whatever Ctrl
  // has made.
  if (k.mods & ModCtrl) c = CtrlChar(c);
  if (k.mods & ModAlt) out += '\x1b';
  AppendUtf8(out, c);
}

bool SplitEscFromAlt(KeyToken& t, KeyInput& in) {
  constexpr char32_t BarAltKey = 'x';  // Alt-X: unload
  if (t.kind != KeyTokenKind::Alt || Lower(t.ch) == BarAltKey) return false;
  // From index 1 on, raw is the character without its Esc, however many bytes it has: 1B C3 A9
  // puts back C3 A9. This has to happen before t is cleared.
  in.pending.insert(0, t.raw, 1);
  t = KeyToken{};
  t.kind = KeyTokenKind::Esc;
  t.raw.assign(1, '\x1b');
  return true;
}

bool PcKeyOf(const KeyToken& t, PcKey& key) {
  switch (t.kind) {
    case KeyTokenKind::Byte:
      return CharKey(t.ch, 0, key);
    case KeyTokenKind::Text:
      return CharKey(t.ch, 0, key);
    case KeyTokenKind::Esc:
      key = {0x1B, 0x01};
      return true;
    case KeyTokenKind::Alt:
      if (t.ch == 0x1B) return false;
      return CharKey(t.ch, ModAlt, key);
    case KeyTokenKind::Ss3:
      return KeypadKey(t.final, key) || FinalKey(t.final, 0, key);
    case KeyTokenKind::Csi: {
      ExtendedKey ext;
      // The extended forms are tried first, as ESC [ 27 ; 5 ; 13 ~ also ends in '~' and TildeKey
      // has no entry for 27.
      if (ExtendedKeyOf(t, ext)) {
        if (t.final == 'u' && IsKittyKeypad(ext.code)) return KittyKeypadKey(ext.code, ext.mods, key);
        return CharKey(ext.code, ext.mods, key);
      }
      // ScanCsi marks these with the prefix '[', so they are taken before the test that turns
      // prefixes away: ESC [ [ A is F1, scan 0x3B.
      if (t.prefix == '[') {  // Linux console F1-F5
        if (t.final < 'A' || t.final > 'E') return false;
        key = {0, FunctionScan(t.final - 'A' + 1, 0)};
        return true;
      }
      if (t.prefix || t.intermediate) return false;
      if (t.final == '~') return TildeKey(t.Param(0, 0), ModsOf(t, 1), key);
      return FinalKey(t.final, ModsOf(t, 1), key);
    }
    case KeyTokenKind::Raw:
      return false;
  }
  return false;
}

}  // namespace termhost
