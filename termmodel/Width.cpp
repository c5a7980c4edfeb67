// Character widths from a table of our own (WidthRanges.h): no locale is loaded, and
// the answer does not depend on the locales the machine has. Unassigned and
// unprintable characters count 1.
#include <algorithm>
#include <iterator>

#include "termmodel/Impl.h"
#include "termmodel/WidthRanges.h"

namespace termmodel {

int CharWidth(char32_t cp) {
  if (cp < 0x300) return 1;  // nothing below the combining diacriticals is special
  const WidthRange* end = std::end(kWidthRanges);
  const WidthRange* r = std::upper_bound(std::begin(kWidthRanges), end, uint32_t(cp),
                                         [](uint32_t c, const WidthRange& w) { return c < w.first; });
  if (r == std::begin(kWidthRanges)) return 1;
  --r;
  return uint32_t(cp) <= r->last ? r->width : 1;
}

}  // namespace termmodel
