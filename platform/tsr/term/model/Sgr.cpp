// SGR: the pen. Both separators are understood: ';' between attributes and ':'
// between the sub-parameters of one (4:3, 38:2::r:g:b, 58:5:n).
#include "platform/tsr/term/model/Impl.h"

namespace termmodel {

using Impl = ScreenModel::Impl;

namespace {

// Slots past the end and values of 0 or below read as 0, so callers may look ahead without
// checking the count.
int V(const Params& p, int i) { return (i < p.count && p.value[i] > 0) ? p.value[i] : 0; }

// 38/48/58 with sub-parameters in slots [first, end).
bool ColonColor(const Params& p, int first, int end, Color* out) {
  // For 38:5:196 the range holds 5 and 196, so n is 2 and the result is palette entry 196.
  int n = end - first;
  if (n < 1) return false;
  int form = V(p, first);
  if (form == 5 && n >= 2) {
    int idx = V(p, first + 1);
    if (idx > 255) return false;
    *out = Color::Index256(idx);
    return true;
  }
  if (form == 2 && n >= 4) {
    // 38:2::10:20:30 has five slots with the colour space left empty, so red is at first + 2.
    // 38:2:10:20:30 has four, and red is at first + 1.
    int o = n >= 5 ? first + 2 : first + 1;  // 2:colourspace:r:g:b or 2:r:g:b
    int r = V(p, o), g = V(p, o + 1), b = V(p, o + 2);
    if (r > 255 || g > 255 || b > 255) return false;
    *out = Color::Rgb(r, g, b);
    return true;
  }
  return false;
}

// 38;5;n and 38;2;r;g;b: *i is on the 38 and moves past what was used.
bool SemicolonColor(const Params& p, int* i, Color* out) {
  // In 38;5;196;1 the index moves from 0 to 2, and Sgr goes on at 3, where the 1 means bold.
  int form = V(p, *i + 1);
  if (form == 5 && *i + 2 < p.count) {
    int idx = V(p, *i + 2);
    *i += 2;
    // The parameters are already used up here, so a value that is too large is not then read as an
    // attribute of its own.
    if (idx > 255) return false;
    *out = Color::Index256(idx);
    return true;
  }
  if (form == 2 && *i + 4 < p.count) {
    int r = V(p, *i + 2), g = V(p, *i + 3), b = V(p, *i + 4);
    *i += 4;
    if (r > 255 || g > 255 || b > 255) return false;
    *out = Color::Rgb(r, g, b);
    return true;
  }
  *i = p.count;  // malformed: the rest of the sequence cannot be trusted
  return false;
}

Underline UnderlineStyle(int v) {
  switch (v) {
    case 0: return Underline::None;
    case 2: return Underline::Double;
    case 3: return Underline::Curly;
    case 4: return Underline::Dotted;
    case 5: return Underline::Dashed;
    // Style 1 and numbers without a style of their own both give a single underline.
    default: return Underline::Single;
  }
}

void SetFlag(Pen& pen, uint16_t f, bool on) {
  pen.attrs = uint16_t(on ? (pen.attrs | f) : (pen.attrs & ~f));
}

}  // namespace

void Impl::Sgr() {
  const Params& p = params;
  for (int i = 0; i < p.count;) {
    int code = V(p, i);
    // colon[end] ties a slot to the one before it. For 4:3;1 the first round takes slots 0 and 1,
    // and the next starts at the 1.
    int end = i + 1;
    while (end < p.count && p.colon[end]) ++end;  // its sub-parameters
    bool sub = end > i + 1;
    int next = end;
    switch (code) {
      case 0: pen = Pen{}; break;
      case 1: SetFlag(pen, kBold, true); break;
      case 2: SetFlag(pen, kDim, true); break;
      case 3: SetFlag(pen, kItalic, true); break;
      case 4:
        // A plain 4 is a single underline, 4:3 is curly and 4:0 switches it off.
        pen.attrs = WithUnderline(pen.attrs, sub ? UnderlineStyle(V(p, i + 1)) : Underline::Single);
        break;
      case 5: case 6: SetFlag(pen, kBlink, true); break;
      case 7: SetFlag(pen, kReverse, true); break;
      case 8: SetFlag(pen, kInvisible, true); break;
      case 9: SetFlag(pen, kStrike, true); break;
      case 21: pen.attrs = WithUnderline(pen.attrs, Underline::Double); break;
      // Bold and dim share this one code for off, so both flags go together.
      case 22: SetFlag(pen, kBold | kDim, false); break;
      case 23: SetFlag(pen, kItalic, false); break;
      case 24: pen.attrs = WithUnderline(pen.attrs, Underline::None); break;
      case 25: SetFlag(pen, kBlink, false); break;
      case 27: SetFlag(pen, kReverse, false); break;
      case 28: SetFlag(pen, kInvisible, false); break;
      case 29: SetFlag(pen, kStrike, false); break;
      case 39: pen.fg = Color{}; break;
      case 49: pen.bg = Color{}; break;
      case 53: SetFlag(pen, kOverline, true); break;
      case 55: SetFlag(pen, kOverline, false); break;
      case 59: pen.ul = Color{}; break;
      case 38: case 48: case 58: {
        Color c;
        bool ok;
        if (sub) {
          ok = ColonColor(p, i + 1, end, &c);
        } else {
          // The semicolon form spends parameters that look like separate attributes, so next is
          // taken from where j ends up.
          int j = i;
          ok = SemicolonColor(p, &j, &c);
          next = j + 1;
        }
        // A colour that could not be read leaves the pen as it was.
        if (ok) (code == 38 ? pen.fg : code == 48 ? pen.bg : pen.ul) = c;
        break;
      }
      default:
        // The bright ranges follow the eight plain colours: 31 gives index 1, 91 gives 9 and 107
        // gives background 15. Codes outside the four ranges change nothing.
        if (code >= 30 && code <= 37) pen.fg = Color::Index16(code - 30);
        else if (code >= 40 && code <= 47) pen.bg = Color::Index16(code - 40);
        else if (code >= 90 && code <= 97) pen.fg = Color::Index16(code - 90 + 8);
        else if (code >= 100 && code <= 107) pen.bg = Color::Index16(code - 100 + 8);
        break;
    }
    i = next;
  }
}

}  // namespace termmodel
