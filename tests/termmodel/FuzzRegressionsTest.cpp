// Cases the fuzz targets found, kept as ordinary tests.
#include <gtest/gtest.h>

#include "ModelTestUtil.h"

namespace termmodel {
namespace {

// Found by fuzz_termmodel (minimised): origin mode, DECSC, a scroll region
// (which homes the cursor), DECRC. The serialised screen fed into a fresh
// model did not give the same cursor, pen, modes or charsets: the cursor sits
// above the region with origin mode on, where no CUP can put it.
TEST(ModelFuzzRegressions, OriginModeSavedCursorAndRegionRoundTrip) {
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

// Found by fuzz_termmodel: rows pushed off by a shrink came back on a grow and
// moved the saved cursor down with them even though nothing was ever saved; the
// serialised screen then rebuilt a different (unused) saved cursor.
TEST(ModelFuzzRegressions, GrowBackLeavesAnUnusedSavedCursorAlone) {
  ScreenModel m(24, 80);
  m.Feed("\x1b[24;20Hx");
  m.Resize(2, 60);
  m.Resize(16, 6);
  EXPECT_EQ(m.GetSavedCursor(), SavedCursor{});
  ScreenModel copy(16, 6);
  copy.Feed(m.SerializeScreen());
  EXPECT_EQ(copy.GetSavedCursor(), m.GetSavedCursor());
  EXPECT_EQ(copy.GetCursor(), m.GetCursor());
}

}  // namespace
}  // namespace termmodel
