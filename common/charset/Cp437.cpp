#include "common/charset/Cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace termhost {
namespace {

constexpr char32_t kGlyphs[256] = {
    U' ',    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8,  0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA,  0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191,  0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Alias {
  char32_t ch;
  std::uint8_t byte;
};

// Characters without a glyph of their own that read as one of the table's.
constexpr Alias kAliases[] = {
    {0x00A0, 0xFF}, {0x00AD, '-'},  {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2010, '-'},
    {0x2011, '-'},  {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'},  {0x2015, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x201B, '\''}, {0x201C, '"'},
    {0x201D, '"'},  {0x201E, '"'},  {0x201F, '"'},  {0x2024, '.'},  {0x2039, '<'},
    {0x203A, '>'},  {0x2044, '/'},  {0x2126, 0xEA}, {0x2205, 0xED}, {0x2208, 0xEE},
    {0x2211, 0xE4}, {0x2212, '-'},  {0x2215, '/'},  {0x2216, '\\'}, {0x2223, '|'},
    {0x2236, ':'},  {0x223C, '~'},  {0x22C5, 0xFA},
    {0x25CF, 0x07}, {0x25E6, 0x09}, {0x2713, 'v'},  {0x3000, ' '},  {0xFFFD, '?'},
};

struct Composition {
  char32_t base;
  char32_t mark;
  std::uint8_t byte;
};

// Base letter + combining mark for every precomposed letter the table has.
constexpr Composition kCompositions[] = {
    {U'C', 0x0327, 0x80}, {U'u', 0x0308, 0x81}, {U'e', 0x0301, 0x82}, {U'a', 0x0302, 0x83},
    {U'a', 0x0308, 0x84}, {U'a', 0x0300, 0x85}, {U'a', 0x030A, 0x86}, {U'c', 0x0327, 0x87},
    {U'e', 0x0302, 0x88}, {U'e', 0x0308, 0x89}, {U'e', 0x0300, 0x8A}, {U'i', 0x0308, 0x8B},
    {U'i', 0x0302, 0x8C}, {U'i', 0x0300, 0x8D}, {U'A', 0x0308, 0x8E}, {U'A', 0x030A, 0x8F},
    {U'E', 0x0301, 0x90}, {U'o', 0x0302, 0x93}, {U'o', 0x0308, 0x94}, {U'o', 0x0300, 0x95},
    {U'u', 0x0302, 0x96}, {U'u', 0x0300, 0x97}, {U'y', 0x0308, 0x98}, {U'O', 0x0308, 0x99},
    {U'U', 0x0308, 0x9A}, {U'a', 0x0301, 0xA0}, {U'i', 0x0301, 0xA1}, {U'o', 0x0301, 0xA2},
    {U'u', 0x0301, 0xA3}, {U'n', 0x0303, 0xA4}, {U'N', 0x0303, 0xA5}, {U'=', 0x0338, 0xF0},
};

struct Entry {
  char32_t ch;
  std::uint8_t byte;
  bool alias;
};

// The table inverted and the aliases added, sorted for a binary search.
constexpr std::size_t kEntries = 256 + std::size(kAliases);

constexpr std::array<Entry, kEntries> BuildIndex() {
  std::array<Entry, kEntries> index{};
  std::size_t n = 0;
  for (int b = 255; b >= 0; --b) index[n++] = {kGlyphs[b], std::uint8_t(b), false};
  for (const Alias& a : kAliases) index[n++] = {a.ch, a.byte, true};
  // insertion sort by character; for equal characters the first inserted stays first
  for (std::size_t i = 1; i < n; ++i) {
    Entry e = index[i];
    std::size_t j = i;
    while (j > 0 && index[j - 1].ch > e.ch) {
      index[j] = index[j - 1];
      --j;
    }
    index[j] = e;
  }
  return index;
}

constexpr std::array<Entry, kEntries> kIndex = BuildIndex();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

namespace {

// A glyph of the table comes before an alias of the same character.
const Entry* Find(char32_t ch) {
  auto it = std::lower_bound(kIndex.begin(), kIndex.end(), ch,
                             [](const Entry& e, char32_t c) { return e.ch < c; });
  return it == kIndex.end() || it->ch != ch ? nullptr : &*it;
}

}  // namespace

bool UnicodeToCp437(char32_t ch, std::uint8_t& byte) {
  if (ch >= 0xFF01 && ch <= 0xFF5E) ch = ch - 0xFF01 + U'!';  // full-width forms
  if (ch == U' ') {
    byte = ' ';
    return true;
  }
  const Entry* e = Find(ch);
  if (!e) return false;
  byte = e->byte;
  return true;
}

bool GlyphToCp437(char32_t ch, std::uint8_t& byte) {
  if (ch == U' ') {
    byte = ' ';
    return true;
  }
  const Entry* e = Find(ch);
  if (!e || e->alias) return false;
  byte = e->byte;
  return true;
}

std::uint8_t CellToCp437(char32_t base, const char32_t* marks, int nmarks) {
  std::uint8_t byte = '?';
  if (nmarks > 0) {
    for (const Composition& c : kCompositions) {
      if (c.base == base && c.mark == marks[0]) return c.byte;
    }
  }
  UnicodeToCp437(base, byte);
  return byte;
}

}  // namespace termhost
