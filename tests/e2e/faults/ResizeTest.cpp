// The terminal resized while resident, with and without the bar up: the
// child gets the new size, the bar comes on the new last row, and nothing of
// the bar is left behind.
#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

class Resize : public FaultTest {
 protected:
  // tmux may drop keys sent right after it resized a window: ask again
  // until the shell answers with the size.
  void ExpectShellSize(int rows, int cols) {
    const std::string want = "SIZE=" + std::to_string(rows) + " " + std::to_string(cols);
    bool seen = false;
    for (int attempt = 0; attempt < 10 && !seen; ++attempt) {
      pane->Keys({"C-u"});
      pane->Shell("clear; stty size | sed s/^/SIZE=/");
      seen = pane->WaitFor(want, 2000);
    }
    EXPECT_TRUE(seen) << "want " << want << "\n" << pane->Dump();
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
  pane->Resize(20, 80);
  ExpectShellSize(20, 80);
  PopUp();
  Close();
  EXPECT_FALSE(BarAnywhere());
}

// Narrower than the bar's 80 columns: the hot key only sounds the tone.
TEST_F(Resize, NarrowerThanTheBarRefuses) {
  Load();
  pane->Resize(20, 60);
  ExpectShellSize(20, 60);
  pane->PipeTo(Path("PANE.OUT"));
  pane->Bytes(HotKey);
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(Path("PANE.OUT")).find('\a') != std::string::npos; }))
      << pane->Dump();
  EXPECT_FALSE(BarAnywhere());
  pane->Resize(25, 80);
  ExpectShellSize(25, 80);
  PopUp();
  Close();
}

// Resized while the bar is up: the bar still closes with Esc, nothing of it
// is left anywhere, the child has the new size and the next bar lies on the
// new last row.
TEST_F(Resize, WithTheBarUp) {
  Load();
  for (auto [rows, cols] : {std::pair{40, 120}, std::pair{18, 80}}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    ShowNumbers();
    PopUp();
    pane->PipeTo(Path("PANE.OUT"));
    pane->Resize(rows, cols);
    // the bar may now lie outside the pane: its closing shows in the output
    // (the host redraws what it covered); an Esc that tmux dropped is sent again
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
      long size = -2;
      WaitUntil([&] { long now = FileSize(Path("PANE.OUT")); bool quiet = now == size; size = now; return quiet; });
      pane->Keys({"Escape"});
      closed = WaitUntil([&] { return FileSize(Path("PANE.OUT")) > size; }, 2000);
    }
    pane->StopPipe();
    ASSERT_TRUE(closed) << pane->Dump();
    ASSERT_TRUE(WaitUntil([&] { return !BarAnywhere(); })) << pane->Dump();
    ASSERT_FALSE(pane->Dead());
    ExpectShellSize(rows, cols);
    PopUp();
    Close();
  }
}

}  // namespace
}  // namespace faults
