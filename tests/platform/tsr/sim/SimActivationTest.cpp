// The simulated kit's key script and hot key, without NUMTRAP.
#include <gtest/gtest.h>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/Keyboard.h"
#include "platform/tsr/sim/SimActivation.h"
#include "platform/tsr/sim/SimKit.h"

namespace {

struct Read {
  std::uint8_t ch, scan;
};

Read ReadOne() {
  Read r{};
  pc::KeyboardRead(r.ch, r.scan);
  return r;
}

// The simulated PC and kit are reached through free functions and keep their state between calls,
// so each test starts by resetting them.
class SimKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetPc(pc::VgaColour25Adapter);
    SimKitReset();
    SimActivationReset();
    SimKeysConnect();
  }
};

TEST_F(SimKeys, Notation) {
  // {#200} is a character with scan code 0, {x:45} a scan code with character 0, and {{} and {}}
  // are the braces themselves.
  ASSERT_TRUE(SimKeysLoad("aZ {Enter}{F10}{#200}{x:45}{{}}"));
  const Read expect[] = {{'a', 0x1E}, {'Z', 0x2C}, {' ', 0x39}, {13, 0x1C},
                         {0, 68},     {200, 0},    {0, 45},     {'{', 0}, {'}', 0}};
  for (const Read& e : expect) {
    const Read got = ReadOne();
    EXPECT_EQ(got.ch, e.ch);
    EXPECT_EQ(got.scan, e.scan);
  }
  EXPECT_EQ(SimKeysLeft(), 0u);
}

TEST_F(SimKeys, NotationErrorsEmptyTheScript) {
  // An unknown name, a missing brace, a value above 255 and missing numbers. The last case shows
  // that a valid key before the error is dropped too.
  for (const char* bad : {"{Nope}", "{F1", "{#256}", "{x:}", "a{#}"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SimKeysLoad(bad));
    EXPECT_EQ(SimKeysLeft(), 0u);
  }
}

TEST_F(SimKeys, ARunOutScriptAnswersEsc) {
  ASSERT_TRUE(SimKeysLoad("x"));
  EXPECT_EQ(ReadOne().ch, 'x');
  // Reading past the end does not block: it gives 27, and each such read is counted as starved.
  EXPECT_EQ(ReadOne().ch, 27);
  EXPECT_EQ(SimKeysStarved(), 1u);
}

TEST_F(SimKeys, HotKeyOnlyOnceInstalled) {
  ASSERT_TRUE(SimKeysLoad("{HotKey}"));
  SimKitRun();
  EXPECT_FALSE(SimKitPending());
  EXPECT_EQ(pc::KeyboardPending(), 1u);  // Ctrl-A reaches the program
  std::uint16_t copy = 0;
  KitCheckResident("NUMTRAP ", copy);
  ASSERT_EQ(KitInstall(0x1E, 6, 0x10, 100), 0);
  // The key only marks the activation as pending; SimKitSafeMoment then carries it out and clears
  // the mark.
  SimKitKeyDown(SimKey{1, 0x1E, SimShiftCtrl | SimShiftLeft});
  EXPECT_TRUE(SimKitPending());
  SimKitSafeMoment();  // an empty slot 2: the kit's routine that does nothing
  EXPECT_EQ(SimKitActivations(), 1);
  EXPECT_FALSE(SimKitPending());
}

}  // namespace
