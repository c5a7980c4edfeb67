// The terminal resized while resident, with and without the bar up: the
// child gets the new size, the bar comes on the new last row, and nothing of
// the bar is left behind.
#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

class Resize : public FaultTest {
 protected:
  void ExpectShellSize(int rows, int cols) {
    pane->Shell("clear; stty size");
    const std::string want = std::to_string(rows) + " " + std::to_string(cols);
    EXPECT_TRUE(pane->WaitFor(want)) << "want " << want << "\n" << pane->Dump();
    ASSERT_TRUE(WaitPrompt()) << pane->Dump();
  }
  bool BarAnywhere() const { return pane->Shows("Num Trap 2.00"); }
};

TEST_F(Resize, WithoutTheBar) {
  Load();
  pane->Resize(30, 100);
  ExpectShellSize(30, 100);
  ShowNumbers();
  PopUp();  // on row 30
  Close();
  pane->Resize(12, 60);
  ExpectShellSize(12, 60);
  PopUp();
  Close();
  EXPECT_FALSE(BarAnywhere());
}

TEST_F(Resize, WithTheBarUp) {
  for (auto [rows, cols] : {std::pair{40, 120}, std::pair{15, 50}}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    if (!pane) Load();
    ShowNumbers();
    PopUp();
    pane->Resize(rows, cols);
    // the host settles: the bar stays on the new last row or closes
    ASSERT_TRUE(WaitUntil([&] { return BarUp() || !BarAnywhere(); })) << pane->Dump();
    if (BarUp()) Close();
    ASSERT_FALSE(BarAnywhere()) << pane->Dump();
    ASSERT_FALSE(pane->Dead());
    ExpectShellSize(rows, cols);
    PopUp();
    Close();
  }
}

}  // namespace
}  // namespace faults
