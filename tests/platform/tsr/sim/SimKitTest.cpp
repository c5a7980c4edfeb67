/*
 * Takes the simulated resident kit through its life: routines go into slots, a signature is
 * checked, the copy is installed, and an unload is requested and then carried out. The Kit calls
 * act as the program does, while the SimKit calls set conditions such as a failing install or read
 * back what was recorded. KitInstall is given no signature, so the one last passed to
 * KitCheckResident becomes resident and the check has to come first. Kit state and the counters
 * here are global, so the fixture resets both before each test.
 */
#include "platform/tsr/sim/SimKit.h"

#include <gtest/gtest.h>

namespace {

// Signatures are eight characters padded with blanks, with no terminating zero, so they can't be
// handled as C strings.
const char Numtrap[8] = {'N', 'U', 'M', 'T', 'R', 'A', 'P', ' '};
const char Other[8] = {'O', 'T', 'H', 'E', 'R', ' ', ' ', ' '};

int popups = 0;
int notices[2] = {};
void Popup() { ++popups; }
// The flag is the index: false counts in notices[0] (staying resident), true in notices[1]
// (removed).
void Notice(bool removed) { ++notices[removed]; }

class SimKit : public ::testing::Test {
 protected:
  void SetUp() override {
    SimKitReset();
    popups = 0;
    notices[0] = notices[1] = 0;
  }
  // The installation as NUMTRAP makes it.
  std::int16_t Install(std::uint16_t paragraphs = 100) {
    KitSetRoutine(Popup, KitSlotPopup);
    KitSetNoticeRoutine(Notice, KitSlotNotice);
    KitSetStacks(nullptr, nullptr);
    return KitInstall(0x1E, 6, 0x10, paragraphs);
  }
};

TEST_F(SimKit, StartupEmptiesTheSlots) {
  // Slot 1 is filled first so that KitStartup has something to clear.
  KitSetRoutine(Popup, 1);
  KitStartup();
  EXPECT_TRUE(SimKitStarted());
  for (std::uint16_t code = 0; code < 6; ++code) {
    EXPECT_EQ(SimKitRoutineIn(code), nullptr);
    EXPECT_EQ(SimKitNoticeIn(code), nullptr);
  }
}

TEST_F(SimKit, SlotsZeroToFiveOnly) {
  EXPECT_EQ(KitSetRoutine(Popup, 2), 1);
  EXPECT_EQ(KitSetNoticeRoutine(Notice, 5), 1);
  EXPECT_EQ(KitSetRoutine(Popup, 6), 0);
  EXPECT_EQ(KitSetNoticeRoutine(Notice, 0xFFFF), 0);
  EXPECT_EQ(SimKitRoutineIn(2), &Popup);
  EXPECT_EQ(SimKitNoticeIn(5), &Notice);
  EXPECT_EQ(SimKitRoutineIn(6), nullptr);
  EXPECT_EQ(SimKitNoticeIn(2), nullptr);  // a slot holds one routine
}

TEST_F(SimKit, ResidentCheckAndCopyNumbers) {
  // Starts at a value the kit would not give, so the 1 below must have been written by the call.
  std::uint16_t copy = 0xFFFF;
  EXPECT_EQ(KitCheckResident(Numtrap, copy), 0);
  EXPECT_EQ(copy, 1);  // the number this copy will have

  // A different signature with number 7 is resident too; getting 4 back shows that the match is by
  // signature and not by position.
  SimKitAddResident(Other, 7);
  SimKitAddResident(Numtrap, 4);
  EXPECT_EQ(KitCheckResident(Numtrap, copy), -1);
  EXPECT_EQ(copy, 4);  // the resident copy's
  EXPECT_EQ(SimKitCheckCalls(), 2);

  // Without this reset the resident copy added above would be found again and the answer would be
  // -1.
  SimKitReset();
  SimKitSetNextCopyNumber(9);
  EXPECT_EQ(KitCheckResident(Numtrap, copy), 0);
  EXPECT_EQ(copy, 9);
}

TEST_F(SimKit, InstallMakesTheCheckedCopyResident) {
  std::uint16_t copy = 0;
  ASSERT_EQ(KitCheckResident(Numtrap, copy), 0);
  EXPECT_EQ(Install(321), 0);
  EXPECT_EQ(notices[0], 1);  // the banner, before staying resident
  EXPECT_EQ(notices[1], 0);
  EXPECT_TRUE(SimKitHotKeyLive());
  EXPECT_TRUE(SimKitIsResident(Numtrap));
  SimKitInstallRecord args = SimKitInstallArgs();
  EXPECT_EQ(args.hotKeyScan, 0x1E);
  EXPECT_EQ(args.shiftMask, 6);
  EXPECT_EQ(args.flags, 0x10);
  EXPECT_EQ(args.paragraphs, 321);
  EXPECT_TRUE(SimKitStacks().set);
  EXPECT_EQ(SimKitStacks().popupStack, nullptr);

  std::uint16_t second = 0;
  EXPECT_EQ(KitCheckResident(Numtrap, second), -1);  // a second start finds it
  EXPECT_EQ(second, copy);
}

TEST_F(SimKit, FailedInstallLeavesNothingResident) {
  std::uint16_t copy = 0;
  KitCheckResident(Numtrap, copy);
  // The failure is set after a successful check, so only the install step goes wrong: the attempt
  // is counted, but the notice routine isn't called.
  SimKitSetInstallFails(true);
  EXPECT_EQ(Install(), -1);
  EXPECT_EQ(SimKitInstallCalls(), 1);
  EXPECT_EQ(notices[0], 0);
  EXPECT_FALSE(SimKitHotKeyLive());
  EXPECT_EQ(SimKitResidentCount(), 0);
  EXPECT_EQ(KitCheckResident(Numtrap, copy), 0);
}

TEST_F(SimKit, RefusalToneIsCounted) {
  KitRefusalTone();
  KitRefusalTone();
  EXPECT_EQ(SimKitRefusalTones(), 2);
}

TEST_F(SimKit, UnloadKillsTheHotKeyThenRemoves) {
  std::uint16_t copy = 0;
  KitCheckResident(Numtrap, copy);
  ASSERT_EQ(Install(), 0);
  EXPECT_FALSE(SimKitRemove());  // nothing asked yet

  // The request only turns off the hot key and notes the copy number; the copy stays resident
  // until SimKitRemove succeeds.
  KitRequestUnload(copy);
  EXPECT_EQ(SimKitUnloadRequests(), 1);
  EXPECT_EQ(SimKitLastUnloadCopy(), copy);
  EXPECT_FALSE(SimKitHotKeyLive());
  EXPECT_TRUE(SimKitRemove());
  EXPECT_EQ(notices[1], 1);
  EXPECT_FALSE(SimKitIsResident(Numtrap));
  EXPECT_EQ(KitCheckResident(Numtrap, copy), 0);  // a later start loads afresh
  // The removed copy had number 1, and its number isn't handed out again.
  EXPECT_EQ(copy, 2);
}

TEST_F(SimKit, TakenOverVectorsKeepTheCopyWithTheHotKeyDead) {
  std::uint16_t copy = 0;
  KitCheckResident(Numtrap, copy);
  ASSERT_EQ(Install(), 0);
  KitRequestUnload(copy);
  // Removal is now refused although it was requested, so the signature is still found, while the
  // hot key stays off from the request on.
  SimKitSetVectorsTakenOver(true);
  EXPECT_FALSE(SimKitRemove());
  EXPECT_EQ(notices[1], 0);
  EXPECT_FALSE(SimKitHotKeyLive());
  EXPECT_EQ(KitCheckResident(Numtrap, copy), -1);
}

}  // namespace
