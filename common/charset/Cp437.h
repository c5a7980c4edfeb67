#pragma once
// Code page 437 and Unicode, both ways, from one 256-entry table.
#include <cstdint>

#include "common/charset/Utf8.h"

namespace termhost {

// The glyph a PC shows for a byte (0 shows as a blank, like the PC does).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The byte for a character; false when code page 437 has no glyph for it.
// Look-alikes (dashes, curly quotes, full-width forms) map onto their ASCII
// counterparts so that the text still reads the same.
bool UnicodeToCp437(char32_t ch, std::uint8_t& byte);

// The byte whose own glyph the character is, without look-alikes: text read
// from files and arguments keeps what it says or shows '?'.
bool GlyphToCp437(char32_t ch, std::uint8_t& byte);

// A base character followed by combining marks, composed first. Falls back to
// the base alone when the composition has no glyph, and to '?' when the base
// has none either.
std::uint8_t CellToCp437(char32_t base, const char32_t* marks, int nmarks);

// UTF-8 out, one encoder for the host and the model.
using termmodel::AppendUtf8;

}  // namespace termhost
