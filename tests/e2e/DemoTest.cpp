// make demo's script in a tmux pane without extended keys: its line names the
// key that works there, NUMTRAP's hint lines stay in sight, and at the end it
// shows every log the session wrote, the one named with F5 too.
#include "tests/e2e/Fixture.h"

namespace e2e {
namespace {

TEST_F(Numtrap, DemoNamesTheKeyThatWorksAndListsEveryLogWritten) {
  rows = 26;
  tm = std::make_unique<Tmux>(rows, 80, false, "set -s escape-time 500\n");
  const std::string demo = ws.Path("demo");
  ws.Write("shrc", "PS1='$ '\n");  // bash, running the script, drops PS1 from the environment
  tm->Start(ws.Dir(), "env -u NUMTRAP_SOCKET NUMTRAP_DEMO_DIR=" + demo + " SHELL=/bin/sh ENV=" + ws.Path("shrc") +
                          " HOME=" + ws.Dir() + " " + NUMTRAP_SOURCE_DIR + "/scripts/demo.sh " + BuildDir());
  ASSERT_TRUE(tm->WaitFor("pops up NUMTRAP")) << tm->Dump();
  const int keyRow = tm->RowOf("pops up NUMTRAP");
  ASSERT_GT(keyRow, 0) << tm->Dump();
  EXPECT_EQ(tm->Row(keyRow), " Ctrl+\\ pops up NUMTRAP, Esc closes it, Alt-X unloads it.");
  EXPECT_EQ(tm->Row(keyRow + 1),
            "Hot key here: Ctrl+\\  (Ctrl+Shift+A: tmux set -s extended-keys on; man numtrap)");
  EXPECT_EQ(tm->Row(keyRow + 2), "Esc here: tmux holds it back 500 ms (tmux set -s escape-time 10)");
  ASSERT_TRUE(WaitPrompt()) << tm->Dump();

  PopUp("C-\\");
  tm->Keys({"F10"});  // the first number, into NUMBERS.TXT
  ASSERT_TRUE(WaitUntil([&] { return ws.Read("demo/NUMBERS.TXT").find("313-225-0199") != std::string::npos; }))
      << tm->Dump();
  tm->Keys({"F5"});
  ASSERT_TRUE(tm->WaitFor("Output File:")) << tm->Dump();
  tm->Keys({"C-x"});
  tm->Type("OTHER.TXT");
  tm->Keys({"Enter"});
  ASSERT_TRUE(tm->WaitGone("Output File:")) << tm->Dump();
  tm->Keys({"F10"});  // the next one, into OTHER.TXT
  ASSERT_TRUE(WaitUntil([&] { return ws.Read("demo/OTHER.TXT").find("313-662-4410") != std::string::npos; }))
      << tm->Dump();
  tm->Keys({"Escape"});
  ASSERT_TRUE(WaitUntil([&] { return !BarUp(); })) << tm->Dump();
  Shell("exit");
  ASSERT_TRUE(tm->WaitFor("NUMTRAP has ended; the logs this session wrote in")) << tm->Dump();
  EXPECT_TRUE(tm->WaitFor("== " + demo + "/NUMBERS.TXT")) << tm->Dump();
  EXPECT_TRUE(tm->WaitFor("== " + demo + "/OTHER.TXT")) << tm->Dump();
  EXPECT_TRUE(tm->Shows("313-662-4410 ! ANNAR*")) << tm->Dump();
}

}  // namespace
}  // namespace e2e
