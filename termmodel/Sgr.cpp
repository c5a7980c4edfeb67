// SGR: the pen. Both separators are understood: ';' between attributes and ':'
// between the sub-parameters of one (4:3, 38:2::r:g:b, 58:5:n).
#include "termmodel/Impl.h"

namespace termmodel {

using Impl = ScreenModel::Impl;

namespace {

// A slot at or past the count and a value below zero both read as 0, so callers can look ahead
// without checking bounds first.
int V(const Params& p, int i) { return (i < p.count && p.value[i] > 0) ? p.value[i] : 0; }

// 38/48/58 with sub-parameters in slots [first, end).
bool ColonColor(const Params& p, int first, int end, Color* out) {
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
    // The slot count tells the two spellings apart. 38:2::10:20:30 has five slots after the 38, so
    // red is read two past the form and the colourspace is ignored; 38:2:10:20:30 has four, so red
    // follows the form directly.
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
  int form = V(p, *i + 1);
  if (form == 5 && *i + 2 < p.count) {
    int idx = V(p, *i + 2);
    *i += 2;
    // The index is already consumed at this point, so 38;5;300;1 keeps the old colour and still
    // goes on to set bold, instead of reading 300 as a code of its own.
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

// A style number not listed here still underlines, as Single; 4:0 and an empty 4: both give None.
Underline UnderlineStyle(int v) {
  switch (v) {
    case 0: return Underline::None;
    case 2: return Underline::Double;
    case 3: return Underline::Curly;
    case 4: return Underline::Dotted;
    case 5: return Underline::Dashed;
    default: return Underline::Single;
  }
}

// Codes that only set or clear attribute bits.
struct FlagCode {
  uint8_t code;
  uint16_t clear;
  uint16_t set;
};

// The underline style is a number held in a bit field, not one flag per style, so code 21 clears
// the whole field before setting this; otherwise the old style's bits would mix in.
constexpr uint16_t kDoubleUnderline = uint16_t(uint16_t(Underline::Double) << kUnderlineShift);

constexpr FlagCode kFlagCodes[] = {
    {1, 0, kBold},          {2, 0, kDim},          {3, 0, kItalic},     {5, 0, kBlink},
    {6, 0, kBlink},         {7, 0, kReverse},      {8, 0, kInvisible},  {9, 0, kStrike},
    {21, kUnderlineMask, kDoubleUnderline},        {22, kBold | kDim, 0}, {23, kItalic, 0},
    {24, kUnderlineMask, 0}, {25, kBlink, 0},      {27, kReverse, 0},   {28, kInvisible, 0},
    {29, kStrike, 0},       {53, 0, kOverline},    {55, kOverline, 0},
};

bool FlagSgr(Pen& pen, int code) {
  for (const FlagCode& f : kFlagCodes) {
    if (f.code == code) {
      pen.attrs = uint16_t((pen.attrs & ~f.clear) | f.set);
      return true;
    }
  }
  return false;
}

// 30-37, 40-47, 90-97, 100-107 and the three defaults.
bool BasicColorSgr(Pen& pen, int code) {
  // The bright ranges land on 8 to 15: 94 gives 94 - 90 + 8 = 12. A code outside these ranges
  // leaves the pen alone and returns false.
  if (code >= 30 && code <= 37) pen.fg = Color::Index16(code - 30);
  else if (code >= 40 && code <= 47) pen.bg = Color::Index16(code - 40);
  else if (code >= 90 && code <= 97) pen.fg = Color::Index16(code - 90 + 8);
  else if (code >= 100 && code <= 107) pen.bg = Color::Index16(code - 100 + 8);
  else if (code == 39) pen.fg = Color{};
  else if (code == 49) pen.bg = Color{};
  else if (code == 59) pen.ul = Color{};
  else return false;
  return true;
}

}  // namespace

void Impl::Sgr() {
  const Params& p = params;
  // Codes apply from left to right, so 1;0;3 ends with italic only. Each round handles one code
  // with its colon sub-parameters: for 4:3;1 the first round takes slots 0 and 1 as curly
  // underline, the second starts at slot 2 and sets bold.
  for (int i = 0; i < p.count;) {
    int code = V(p, i);
    int end = i + 1;
    while (end < p.count && p.colon[end]) ++end;  // its sub-parameters
    bool sub = end > i + 1;
    int next = end;
    if (code == 0) {
      pen = Pen{};
    } else if (code == 4) {
      pen.attrs = WithUnderline(pen.attrs, sub ? UnderlineStyle(V(p, i + 1)) : Underline::Single);
    } else if (code == 38 || code == 48 || code == 58) {
      Color c;
      bool ok;
      if (sub) {
        ok = ColonColor(p, i + 1, end, &c);
      } else {
        // SemicolonColor leaves j on the last slot it used: for 38;2;1;2;3;4 that is 4, so the
        // next round starts at 5 and sets underline. For a malformed colour j is the count, which
        // ends the loop.
        int j = i;
        ok = SemicolonColor(p, &j, &c);
        next = j + 1;
      }
      if (ok) (code == 38 ? pen.fg : code == 48 ? pen.bg : pen.ul) = c;
    } else if (!FlagSgr(pen, code)) {
      BasicColorSgr(pen, code);
    }
    i = next;
  }
}

}  // namespace termmodel
