#pragma once
// Code page 437 and Unicode, both ways, from one 256-entry table.
#include <cstdint>

namespace termhost {

// The glyph a PC shows for a byte (0 shows as a blank, like the PC does).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte for a character; false when code page 437 has no glyph for it.
// Look-alikes (dashes, curly quotes, full-width forms) map onto their ASCII
// counterparts so that the text still reads the same.
bool UnicodeToCp437(char32_t ch, std::uint8_t& byte);

// A base character followed by combining marks, composed first. Falls back to
// the base alone when the composition has no glyph, and to '?' when the base
// has none either.
std::uint8_t CellToCp437(char32_t base, const char32_t* marks, int nmarks);

// Appends the UTF-8 form of ch (U+FFFD for values that are not characters).
template <typename Out>
void AppendUtf8(Out& out, char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out.push_back(char(ch));
  } else if (ch < 0x800) {
    out.push_back(char(0xC0 | (ch >> 6)));
    out.push_back(char(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(char(0xE0 | (ch >> 12)));
    out.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(char(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (ch >> 18)));
    out.push_back(char(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(char(0x80 | (ch & 0x3F)));
  }
}

}  // namespace termhost
