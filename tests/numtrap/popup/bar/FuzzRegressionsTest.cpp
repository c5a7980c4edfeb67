// Cases the fuzz targets found, kept as ordinary tests.
#include <gtest/gtest.h>

#include "tests/support/Activation.h"

namespace {

class BarFuzzRegressions : public popuptest::ActivationTest {};

// F5, the name emptied and accepted (it cannot be created, so the field
// comes back), then Esc: Esc goes back to the log in use before F5, which
// opens, and the bar carries on; Esc again closes it. The field used to
// restore only the empty name it had been reopened with, and came back for
// ever.
TEST_F(BarFuzzRegressions, EscAfterAnUnopenableOutputFileGoesBackToTheLogBefore) {
  Screen({"Detroit BBS    313-555-1234   The Board"});
  const std::string before(OutputFileName.View());
  Run("{HotKey}{F5}({CtrlX}{Enter}{Esc}{Esc}");
  EXPECT_EQ(OutputFileName.View(), before);
  EXPECT_EQ(SimKitActivations(), 1);
  EXPECT_FALSE(SimKitActive());
}

}  // namespace
