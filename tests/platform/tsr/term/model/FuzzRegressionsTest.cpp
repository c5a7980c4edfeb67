// Cases the fuzz targets found, kept as ordinary tests.
#include <gtest/gtest.h>

#include "ModelTestUtil.h"

namespace termmodel {
namespace {

// Found by fuzz_term_model (minimised): origin mode, DECSC, a scroll region
// (which homes the cursor), DECRC. The serialised screen fed into a fresh
// model did not give the same cursor, pen, modes or charsets: the cursor sits
// above the region with origin mode on, where no CUP can put it.
TEST(FuzzRegressions, OriginModeSavedCursorAndRegionRoundTrip) {
  ScreenModel m(24, 80);
  m.Feed("\x1b[?6h\x1b" "7\x1b[2r\x1b" "8");
  ScreenModel copy(24, 80);
  copy.Feed(m.SerializeScreen());
  EXPECT_EQ(copy.GetCursor(), m.GetCursor());
  EXPECT_EQ(copy.GetPen(), m.GetPen());
  EXPECT_EQ(copy.GetModes(), m.GetModes());
  EXPECT_EQ(copy.GetCharsets(), m.GetCharsets());
  EXPECT_EQ(copy.GetSavedCursor(), m.GetSavedCursor());
}

}  // namespace
}  // namespace termmodel
