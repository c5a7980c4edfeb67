// Character widths from a table of our own (WidthRanges.h): no locale is loaded, and
// the answer does not depend on the locales the machine has. Unassigned and
// unprintable characters count 1.
#include <algorithm>
#include <array>
#include <iterator>

#include "termmodel/Impl.h"
#include "termmodel/WidthRanges.h"

namespace termmodel {

namespace {

int SearchWidth(char32_t cp) {
  const WidthRange* end = std::end(kWidthRanges);
  const WidthRange* r = std::upper_bound(std::begin(kWidthRanges), end, uint32_t(cp),
                                         [](uint32_t c, const WidthRange& w) { return c < w.first; });
  if (r == std::begin(kWidthRanges)) return 1;
  --r;
  return uint32_t(cp) <= r->last ? r->width : 1;
}

// Per block of 64 code points of the first planes: the width all of them share, or
// kMixed where the ranges cut the block (then the search decides). Whole scripts
// (Cyrillic, CJK, box drawing, the combining marks) are looked up in one step.
constexpr int kBlockBits = 6;
constexpr uint32_t kBlocked = 0x40000;  // planes 0 to 3
constexpr uint8_t kMixed = 3;

constexpr std::array<uint8_t, (kBlocked >> kBlockBits)> MakeBlocks() {
  std::array<uint16_t, (kBlocked >> kBlockBits)> zero{}, wide{};
  for (const WidthRange& r : kWidthRanges)
    for (uint32_t c = r.first; c <= r.last && c < kBlocked; ++c) ++(r.width == 0 ? zero : wide)[c >> kBlockBits];
  std::array<uint8_t, (kBlocked >> kBlockBits)> blocks{};
  constexpr uint16_t kAll = 1u << kBlockBits;
  for (size_t b = 0; b < blocks.size(); ++b)
    blocks[b] = zero[b] == kAll ? 0 : wide[b] == kAll ? 2 : zero[b] == 0 && wide[b] == 0 ? 1 : kMixed;
  return blocks;
}

constexpr std::array<uint8_t, (kBlocked >> kBlockBits)> kBlocks = MakeBlocks();

}  // namespace

int CharWidth(char32_t cp) {
  if (cp < 0x300) return 1;  // nothing below the combining diacriticals is special
  if (cp < kBlocked) {
    uint8_t w = kBlocks[cp >> kBlockBits];
    if (w != kMixed) return w;
  }
  return SearchWidth(cp);
}

}  // namespace termmodel
