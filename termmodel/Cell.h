// The pieces of the screen model that readers see: colours, pens, cells.
#pragma once

#include <cstdint>

namespace termmodel {

inline constexpr int kMaxMarks = 3;  // combining marks kept per cell; more are dropped

// A colour keeps the form the program chose, so that a redraw sends the same form.
enum class ColorForm : uint8_t { Default, Index16, Index256, Rgb };

struct Color {
  uint32_t bits = 0;  // form in the top byte; index, or red/green/blue below it

  static constexpr Color Default() { return Color{}; }
  static constexpr Color Index16(int n) { return Color{(1u << 24) | (uint32_t(n) & 15u)}; }
  static constexpr Color Index256(int n) { return Color{(2u << 24) | (uint32_t(n) & 255u)}; }
  static constexpr Color Rgb(int r, int g, int b) {
    return Color{(3u << 24) | ((uint32_t(r) & 255u) << 16) | ((uint32_t(g) & 255u) << 8) |
                 (uint32_t(b) & 255u)};
  }

  constexpr ColorForm Form() const { return ColorForm(bits >> 24); }
  constexpr int Index() const { return int(bits & 255u); }  // Index16 / Index256
  constexpr int Red() const { return int((bits >> 16) & 255u); }
  constexpr int Green() const { return int((bits >> 8) & 255u); }
  constexpr int Blue() const { return int(bits & 255u); }
  constexpr bool IsDefault() const { return bits == 0; }
  friend constexpr bool operator==(Color, Color) = default;
};

// Attribute flags of a pen or cell.
enum : uint16_t {
  kBold = 1u << 0,
  kDim = 1u << 1,
  kItalic = 1u << 2,
  kBlink = 1u << 3,  // SGR 5 and 6
  kReverse = 1u << 4,
  kInvisible = 1u << 5,
  kStrike = 1u << 6,
  kOverline = 1u << 7,
  kUnderlineShift = 8,            // underline style in bits 8..10
  kUnderlineMask = 7u << 8,
};

enum class Underline : uint8_t { None, Single, Double, Curly, Dotted, Dashed };

constexpr Underline UnderlineOf(uint16_t attrs) {
  return Underline((attrs & kUnderlineMask) >> kUnderlineShift);
}
constexpr uint16_t WithUnderline(uint16_t attrs, Underline u) {
  return uint16_t((attrs & ~kUnderlineMask) | (uint16_t(u) << kUnderlineShift));
}

// The current graphic rendition (SGR state).
struct Pen {
  Color fg, bg;
  Color ul;  // underline colour (SGR 58/59)
  uint16_t attrs = 0;
  uint16_t reserved = 0;
  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

// One character cell. A wide character is a glyph cell (width 2) followed by a filler
// cell (width 0, ch 0) that carries the same pen. Cleared cells hold a space with the
// background colour of the pen that cleared them.
struct Cell {
  char32_t ch = U' ';
  char32_t marks[kMaxMarks] = {};  // combining marks, in order of arrival
  uint8_t width = 1;               // 1, 2 (left half of a wide character) or 0 (right half)
  uint8_t nmarks = 0;
  uint16_t reserved = 0;
  Pen pen;
  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

enum class Charset : uint8_t { Ascii, DecSpecial, Uk };

struct Charsets {
  Charset g0 = Charset::Ascii;
  Charset g1 = Charset::Ascii;
  uint8_t gl = 0;  // 0: G0 invoked (SI), 1: G1 invoked (SO)
  friend constexpr bool operator==(const Charsets&, const Charsets&) = default;
};

// Cursor position counts from 0. pendingWrap: the last column was just written with
// autowrap on; the next printable character goes to the start of the next line.
struct Cursor {
  int row = 0;
  int col = 0;
  bool visible = true;
  bool pendingWrap = false;
  friend constexpr bool operator==(const Cursor&, const Cursor&) = default;
};

// What DECSC / CSI s saved (one slot per screen, as xterm keeps it).
struct SavedCursor {
  bool valid = false;
  int row = 0;
  int col = 0;
  bool pendingWrap = false;
  bool origin = false;
  Pen pen;
  Charsets charsets;
  friend constexpr bool operator==(const SavedCursor&, const SavedCursor&) = default;
};

// Mouse tracking as the child asked for it (the numbers are the DECSET modes).
enum class MouseMode : uint16_t { None = 0, X10 = 9, Normal = 1000, Highlight = 1001,
                                  Button = 1002, Any = 1003 };
enum class MouseEncoding : uint16_t { Default = 0, Utf8 = 1005, Sgr = 1006, Urxvt = 1015 };

// Modes the child set. The key modes tell the host what the child expects from keys.
struct Modes {
  bool insert = false;          // IRM (CSI 4 h)
  bool autowrap = true;         // DECAWM (CSI ? 7 h)
  bool origin = false;          // DECOM (CSI ? 6 h)
  bool newline = false;         // LNM (CSI 20 h): LF, VT, FF also return the carriage
  bool appCursorKeys = false;   // DECCKM (CSI ? 1 h)
  bool appKeypad = false;       // DECKPAM (ESC =) or DECNKM (CSI ? 66 h)
  bool altScreen = false;       // 47 / 1047 / 1049
  bool reverseVideo = false;    // DECSCNM (CSI ? 5 h)
  bool bracketedPaste = false;  // CSI ? 2004 h
  bool focusEvents = false;     // CSI ? 1004 h
  bool cursorBlink = false;     // CSI ? 12 h
  uint8_t cursorStyle = 0;      // DECSCUSR (CSI n SP q), 0 = terminal default
  MouseMode mouse = MouseMode::None;
  MouseEncoding mouseEncoding = MouseEncoding::Default;
  int modifyOtherKeys = 0;      // xterm's extended key reporting: CSI > 4 ; n m
  uint8_t kittyKeyFlags = 0;    // CSI > flags u / CSI < u / CSI = flags ; mode u
  friend constexpr bool operator==(const Modes&, const Modes&) = default;
};

// Scroll region, rows counted from 0, both inclusive.
struct ScrollRegion {
  int top = 0;
  int bottom = 0;
  friend constexpr bool operator==(const ScrollRegion&, const ScrollRegion&) = default;
};

}  // namespace termmodel
