// The width lookup's shortcut by blocks must give what the table of ranges says, for
// every code point.
#include <gtest/gtest.h>

#include "termmodel/Impl.h"
#include "termmodel/WidthRanges.h"

namespace termmodel {
namespace {

int TableWidth(char32_t cp) {
  for (const WidthRange& r : kWidthRanges)
    if (cp >= r.first && cp <= r.last) return r.width;
  return 1;
}

TEST(CharWidth, AgreesWithTheRangesEverywhere) {
  // walk the ranges once instead of searching them for each code point
  size_t i = 0;
  int wrong = 0;
  for (char32_t cp = 0; cp <= 0x10FFFF && wrong < 5; ++cp) {
    while (i < std::size(kWidthRanges) && kWidthRanges[i].last < cp) ++i;
    int want = i < std::size(kWidthRanges) && cp >= kWidthRanges[i].first ? kWidthRanges[i].width : 1;
    if (CharWidth(cp) != want) {
      ++wrong;
      ADD_FAILURE() << std::hex << "U+" << uint32_t(cp) << ": " << CharWidth(cp) << ", want " << want;
    }
  }
  EXPECT_EQ(TableWidth(0x4E2D), 2);  // the walk itself, checked on a few known points
  EXPECT_EQ(TableWidth(0x301), 0);
  EXPECT_EQ(TableWidth(0x430), 1);
}

}  // namespace
}  // namespace termmodel
