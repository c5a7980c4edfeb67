/*
 * Converts between the program's text, one code page 437 byte per character, and the UTF-8 used
 * outside. Decoding takes one character at a time and keeps a byte that starts no valid sequence
 * as a code page 437 byte, so both kinds of text can be read. Encoding copies from a table built
 * on first use.
 */
#include "platform/dos/DosText.h"

#include "common/charset/Cp437.h"

namespace {

// The UTF-8 form of every code page 437 byte, built once from the glyph table.
struct GlyphBytes {
  unsigned char len[256];
  char bytes[256][DosTextBytesMax];
  GlyphBytes() {
    for (int b = 0; b < 256; ++b) {
      char32_t cp = termhost::Cp437ToUnicode(static_cast<std::uint8_t>(b));
      if (b == 0) cp = U' ';  // NUL shows as a blank
      // Lets AppendUtf8 write straight into the table row while counting the bytes.
      struct Out {
        char* p;
        unsigned char n = 0;
        void push_back(char c) { p[n++] = c; }
      } out{bytes[b]};
      termhost::AppendUtf8(out, cp);
      len[b] = out.n;
    }
  }
};

const GlyphBytes& Glyphs() {
  static const GlyphBytes glyphs;
  return glyphs;
}

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Returns the bytes used; n must be at least 1. 0 means the sequence is cut off and more input may
// follow, which happens only when complete is false.
std::size_t DosTextDecode(const unsigned char* p, std::size_t n, bool complete, std::uint8_t& ch) {
  const unsigned char b = p[0];
  ch = b;
  if (b < 0x80) return 1;
  std::size_t need;
  char32_t cp;
  // C3 A9 gives 3, then 3 * 64 + 0x29 = U+00E9. C0 and C1 could only start overlong forms.
  if (b >= 0xC2 && b <= 0xDF) { need = 2; cp = b & 0x1F; }
  else if (b >= 0xE0 && b <= 0xEF) { need = 3; cp = b & 0x0F; }
  else if (b >= 0xF0 && b <= 0xF4) { need = 4; cp = b & 0x07; }
  else return 1;  // not a lead byte: a code page 437 byte
  for (std::size_t i = 1; i < need; ++i) {
    if (i >= n) return complete ? 1 : 0;
    if (!Continuation(p[i])) return 1;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  // overlong forms, surrogates and values beyond Unicode are no UTF-8
  const bool valid = !(need == 3 && cp < 0x800) && !(need == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
                     !(cp >= 0xD800 && cp <= 0xDFFF);
  if (!valid) return 1;
  if (!termhost::GlyphToCp437(cp, ch)) ch = '?';
  return need;
}

std::size_t DosTextFromNative(std::string_view native, char* out, std::size_t cap) {
  const auto* p = reinterpret_cast<const unsigned char*>(native.data());
  std::size_t n = native.size(), count = 0;
  while (n > 0 && count < cap) {
    std::uint8_t ch;
    // With complete set, at least one byte is taken, so the loop ends.
    const std::size_t took = DosTextDecode(p, n, true, ch);
    out[count++] = static_cast<char>(ch);
    p += took;
    n -= took;
  }
  return count;
}

// The caller provides room for DosTextBytesMax bytes per character plus the line end; nothing is
// checked or terminated here.
std::size_t DosTextToOutside(std::string_view text, bool lineEnd, char* out) {
  const GlyphBytes& g = Glyphs();
  std::size_t n = 0;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out[n++] = c;
      continue;
    }
    for (unsigned char i = 0; i < g.len[b]; ++i) out[n++] = g.bytes[b][i];
  }
  if (lineEnd) out[n++] = '\n';
  return n;
}
