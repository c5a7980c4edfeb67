// NUMTRAP.DAT and the local data file are read once, at load: changing them
// while resident changes nothing until the next load.
#include "tests/e2e/faults/Pane.h"

namespace faults {
namespace {

class FilesChanged : public FaultTest {
 protected:
  std::string Classification() const { return pane->Row(pane->Rows()).substr(0, 20); }
};

TEST_F(FilesChanged, TakeEffectOnlyAtTheNextLoad) {
  Load();
  ShowNumbers();
  PopUp();
  const std::string before = Classification();
  Close();
  ASSERT_NE(before.find("Local"), std::string::npos) << before;
  ASSERT_EQ(before.find("NoNwk"), std::string::npos) << before;

  // every city and the local record emptied on disk
  WriteFile(Path("NUMTRAP.DAT"), std::string(42 * 142, '\0'));
  WriteFile(Path("DETROIT.DAT"), std::string(146, '\0'));
  PopUp();
  EXPECT_EQ(Classification(), before);
  Close();

  // a new load reads the new files
  pane->Shell("exit");
  ASSERT_TRUE(WaitExited()) << pane->Dump();
  Load();
  ShowNumbers();
  PopUp();
  EXPECT_EQ(Classification().substr(0, 5), "NoNwk");
  EXPECT_NE(Classification().find("NotLocal"), std::string::npos) << Classification();
  Close();
}

}  // namespace
}  // namespace faults
