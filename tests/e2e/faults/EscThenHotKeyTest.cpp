// Esc and then Ctrl+\ (the hot key where Ctrl+Shift+A cannot arrive), typed
// faster than the lone-Esc wait: the bar opens, and the child gets the Esc
// as a lone Esc, never Alt+Ctrl+\ (its SIGQUIT).
#include <gtest/gtest.h>

#include "tests/e2e/Tmux.h"
#include "tests/e2e/faults/PtyTerminal.h"

namespace faults {
namespace {

TEST(EscThenHotKey, OpensTheBarAndTheEscReachesTheChildAlone) {
  e2e::Workspace ws;
  PtyTerminal t;
  t.Start(ws.Dir(), "LIST.TXT 313 DETROIT.DAT");
  ASSERT_TRUE(t.WaitFor("Control-LeftShift-A to activate.")) << t.Dump();
  ASSERT_TRUE(t.WaitPrompt()) << t.Dump();
  t.Send("\x1b\x1c");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(25).find("Num Trap 2.00") != std::string::npos; })) << t.Dump();
  t.Send("\x1b");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Row(25).find("Num Trap") == std::string::npos; })) << t.Dump();
  // the shell's terminal echoes what reached it: the Esc alone (^[), no ^\ .
  ASSERT_TRUE(t.WaitFor("$ ^[")) << t.Dump();
  EXPECT_FALSE(t.Shows("^\\")) << t.Dump();
  t.Send("\x15");  // the line killed
  t.Shell("echo AF''TER");
  EXPECT_TRUE(t.WaitFor("AFTER")) << t.Dump();
}

}  // namespace
}  // namespace faults
