// Character widths from the C library's wcwidth in a UTF-8 locale of its own, set
// for this thread only while asking (the process locale stays untouched). Unknown and unprintable characters count 1.
#include <locale.h>
#include <wchar.h>

#include <array>
#include <cstdint>

#include "platform/tsr/term/model/Impl.h"

namespace termmodel {

namespace {

// Used only where the C library has no UTF-8 locale: the main wide and combining
// blocks.
int FallbackWidth(char32_t cp) {
  if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
      (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
      (cp >= 0xFE20 && cp <= 0xFE2F) || cp == 0x200B || cp == 0x200D)
    return 0;
  if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
      (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
      (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD))
    return 2;
  return 1;
}

locale_t Utf8Locale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (l == locale_t(0)) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", locale_t(0));
    return l;
  }();
  return loc;
}

int LibraryWidth(char32_t cp) {
  locale_t loc = Utf8Locale();
  if (loc == locale_t(0)) return FallbackWidth(cp);
  locale_t old = uselocale(loc);
  int w = wcwidth(wchar_t(cp));
  uselocale(old);
  if (w < 0) return 1;
  return w > 2 ? 2 : w;
}

// The basic multilingual plane is looked up once, as the C library answers slowly.
struct BmpWidths {
  std::array<uint8_t, 0x10000> w{};
  BmpWidths() {
    for (uint32_t cp = 0; cp < 0x10000; ++cp) w[cp] = uint8_t(LibraryWidth(char32_t(cp)));
  }
};

}  // namespace

int CharWidth(char32_t cp) {
  if (cp < 0x300) return 1;  // nothing below the combining diacriticals is special
  if (cp < 0x10000) {
    static const BmpWidths table;
    return table.w[cp];
  }
  return LibraryWidth(cp);
}

}  // namespace termmodel
