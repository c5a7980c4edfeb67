// The resident frame on the simulated PC: the installation and its banner,
// the pop-up entry's cursor and mode handling, the kit's hot key, and the
// unload with its notice.
#include <gtest/gtest.h>

#include "numtrap/resident/Resident.h"
#include "platform/pc/Keyboard.h"
#include "platform/pc/Memory.h"
#include "tests/support/Activation.h"

namespace {

using popuptest::ActivationTest;
using popuptest::RowChars;
using popuptest::RowRoles;
using popuptest::PutRow;
using popuptest::WholeScreen;

// The cursor word in the BIOS data area holds the start scan line in its high byte and the end
// line in its low byte, so VideoSetCursorType(0x0B, 0x0C) reads back as 0x0B0C.
std::uint16_t CursorShape() { return pc::BdaWord(pc::BdaCursorType); }

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// Inside the tests the plain name Frame means this fixture, so the recorded screen type has to be
// written popuptest::Frame.
class Frame : public ActivationTest {};

TEST_F(Frame, InstallationHandsTheRoutinesToTheKitAndShowsTheBanner) {
  Load(pc::VgaColour25Adapter, true, false);
  EXPECT_EQ(SimKitRoutineIn(KitSlotPopup), &PopupEntry);
  EXPECT_EQ(SimKitNoticeIn(KitSlotNotice), &NoticeRoutine);
  for (std::uint16_t code : {0, 1, 3, 4}) EXPECT_EQ(SimKitRoutineIn(code), nullptr) << code;
  EXPECT_TRUE(SimKitStacks().set);
  EXPECT_EQ(SimKitStacks().popupStack, nullptr);
  EXPECT_EQ(SimKitStacks().backgroundStack, nullptr);
  const SimKitInstallRecord args = SimKitInstallArgs();
  // Scan code 0x1E is the A key, and mask 6 is Left Shift (2) plus Ctrl (4) in the BIOS shift
  // flags, which is the combination the banner names.
  EXPECT_EQ(args.hotKeyScan, 0x1E);
  EXPECT_EQ(args.shiftMask, 6);
  EXPECT_EQ(args.flags, 0x10);
  EXPECT_EQ(args.paragraphs, ResidentParagraphs());

  // below one empty line, the 48-column box; the rest of the screen cleared
  const std::string top = "\xC9" + Repeat('\xCD', 46) + "\xBB";
  const std::string bottom = "\xC8" + Repeat('\xCD', 46) + "\xBC";
  EXPECT_EQ(RowChars(1), Repeat(' ', 80));
  EXPECT_EQ(RowChars(2, 1, 48), top);
  // Between the two side bars, 15 characters of text with their blanks and 31 more blanks fill the
  // 46 inner columns.
  EXPECT_EQ(RowChars(3, 1, 48), "\xBA Num Trap 2.00 " + Repeat(' ', 31) + "\xBA");
  EXPECT_EQ(RowChars(4, 1, 48), "\xBA        Control-LeftShift-A to activate.      \xBA");
  EXPECT_EQ(RowChars(5, 1, 48), bottom);
  EXPECT_EQ(RowChars(6), Repeat(' ', 80));
  // RowRoles gives one letter per cell for its attribute, so the colours of the frame (F) and of
  // the inside (B) are checked apart from the characters.
  EXPECT_EQ(RowRoles(2, 1, 48), Repeat('F', 48));
  EXPECT_EQ(RowRoles(3, 1, 48), "F" + Repeat('B', 46) + "F");
  EXPECT_EQ(RowRoles(4, 1, 48), "F" + Repeat('B', 46) + "F");
  EXPECT_EQ(RowRoles(5, 1, 48), Repeat('F', 48));
  EXPECT_EQ(RowRoles(3, 49, 80), Repeat('.', 32));  // the console's own attribute
  // The banner leaves the console in the bar's colour, while the cells right of the box keep the
  // attribute the screen was cleared with.
  EXPECT_EQ(ConsoleAttr, BarColor);
  const pc::HardwareCursor hw = pc::VideoHardwareCursor();
  // The hardware cursor counts from 0 and RowChars from 1: row 5 here is row 6 there, the line
  // just below the box.
  EXPECT_EQ(hw.row, 5);
  EXPECT_EQ(hw.col, 0);
}

// The installation clears what the screen showed, in the console's
// attribute, and the banner starts from the top left corner.
TEST_F(Frame, InstallationClearsTheScreenInTheConsoleAttribute) {
  // The start-up steps are written out instead of calling Load, because the old text, the cursor
  // and ConsoleAttr must be in place before Install runs.
  popuptest::FreshPc(pc::VgaColour25Adapter);
  for (std::uint8_t r = 1; r <= 25; ++r) PutRow(r, "C:\\> dir 313-555-1234", 0x2A);
  // The cursor is put far from the corner, so a banner that began at the cursor would miss row 2,
  // column 1.
  pc::VideoSetCursorPos(0, 17, 30);
  ConsoleAttr = 0x3A;
  OutputFileName = "LIST.TXT";
  KitStartup();
  std::memcpy(ResidentId, ResidentIdText, sizeof ResidentId);
  // A result of 0 means that no copy answers to the id; a resident one gives -1. Going on with a
  // copy present would not test a first installation.
  ASSERT_EQ(KitCheckResident(ResidentId, CopyNumber), 0);
  Install();
  ASSERT_TRUE(SimKitHotKeyLive());
  const std::string blank = Repeat(' ', 80), cleared = Repeat('?', 80);
  EXPECT_EQ(RowChars(1), blank);
  EXPECT_EQ(RowRoles(1), cleared);  // 0x3A is no role of the colour scheme
  EXPECT_EQ(RowChars(2, 1, 1), "\xC9");
  EXPECT_EQ(RowChars(2, 49, 80), Repeat(' ', 32));
  EXPECT_EQ(RowRoles(2, 49, 80), Repeat('?', 32));
  for (std::uint8_t r = 6; r <= 25; ++r) {
    EXPECT_EQ(RowChars(r), blank) << int(r);
    EXPECT_EQ(RowRoles(r), cleared) << int(r);
  }
}

TEST_F(Frame, BannerOnA40ColumnScreenSwitchesTo80) {
  popuptest::FreshPc(pc::VgaColour25Adapter);
  pc::VideoSetMode(1);
  BannerToDraw = DrawBanner;
  NoticeRoutine(false);
  EXPECT_EQ(VideoMode, 1);
  EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 3);
  EXPECT_EQ(pc::BdaWord(pc::BdaColumns), 80);
  EXPECT_EQ(RowChars(2, 48, 48), "\xBB");
}

TEST_F(Frame, CursorPositionAndShapeComeBack) {
  Screen({"call 313-555-1234"});
  pc::VideoSetCursorPos(0, 9, 4);
  pc::VideoSetCursorType(0x0B, 0x0C);
  Run("{HotKey}{Down}{Esc}");
  EXPECT_FALSE(At(1).cursorVisible);
  // Row 9 goes into the high byte and column 4 into the low byte, giving 0x0904.
  EXPECT_EQ(SavedCursorPos, 0x0904);
  EXPECT_EQ(SavedCursorShape, 0x0B0C);
  EXPECT_EQ(CursorShape(), 0x0B0C);
  const pc::HardwareCursor hw = pc::VideoHardwareCursor();
  EXPECT_EQ(hw.row, 9);
  EXPECT_EQ(hw.col, 4);
  EXPECT_TRUE(hw.visible);
}

TEST_F(Frame, ColourStyleCursorStaysOnAColourScreen) {
  Screen({"call 313-555-1234"});
  pc::VideoSetCursorType(6, 7);
  Run("{HotKey}{Esc}");
  // The monochrome test starts from this same shape and ends with 0x0C0D, so the replacement has
  // to depend on the screen mode and not on the shape alone.
  EXPECT_EQ(CursorShape(), 0x0607);
}

TEST_F(Frame, MonochromeScreenUsesTheInverseSchemeAndTheTwoLineCursor) {
  Load(pc::MdaAdapter);
  ASSERT_EQ(VideoMode, 7);  // read by the banner
  Screen({"call 313-555-1234"});
  pc::VideoSetCursorType(6, 7);
  Run("{HotKey}{Esc}");
  const popuptest::Frame& f = At(1);
  EXPECT_EQ(f.bar.substr(0, 20), "DETROIT     Local   ");
  EXPECT_EQ(f.roles, Repeat('B', 80));
  EXPECT_EQ(BarColor, 0x70);
  // The form is row:first-last, counted from 1. "call " takes columns 1 to 5, so the 12 characters
  // of the number cover 6 to 17.
  EXPECT_EQ(f.highlight, "1:6-17");
  // A monochrome character cell has 14 scan lines, and 12 and 13 are its bottom two. The
  // replacement is made in the saved shape itself, so the later restore brings back 0x0C0D and not
  // 0x0607.
  EXPECT_EQ(SavedCursorShape, 0x0C0D);
  EXPECT_EQ(CursorShape(), 0x0C0D);
}

TEST_F(Frame, FiftyRowVgaPutsTheBarOnRow50) {
  Load(pc::VgaColour50Adapter);
  PutRow(49, "last row 313-555-1234");
  // This number lies where the bar will be drawn. If the scan took it in, {Down} would move the
  // highlight to it.
  PutRow(50, "bar row  212-555-0000");
  const std::string before = WholeScreen();
  Run("{HotKey}{Down}{Esc}");
  EXPECT_EQ(BarRow, 50);
  EXPECT_EQ(At(1).highlight, "49:10-21");
  EXPECT_EQ(At(2).highlight, "49:10-21");  // the bar row is never scanned
  EXPECT_EQ(At(1).bar.substr(22, 7), "F1-Help");
  EXPECT_EQ(WholeScreen(), before);
}

TEST_F(Frame, FortyColumnScreenIsSwitchedTo80AndCleared) {
  for (std::uint8_t mode : {0, 1}) {
    SCOPED_TRACE(int(mode));
    Load(pc::VgaColour25Adapter);
    pc::VideoSetMode(mode);
    PutRow(1, "call 313-555-1234");
    Run("{HotKey}{Esc}");
    EXPECT_EQ(VideoMode, mode);
    EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), mode == 0 ? 2 : 3);
    EXPECT_EQ(pc::BdaWord(pc::BdaColumns), 80);
    // The switch clears the screen before the scan, so the number put on row 1 is gone by then.
    // The old contents do not come back when the bar closes either.
    EXPECT_EQ(At(1).bar.substr(0, 22), " No numbers on screen ");
    EXPECT_EQ(RowChars(1), Repeat(' ', 80));
  }
}

TEST_F(Frame, GraphicsScreensGetTheRefusalToneOnly) {
  for (std::uint8_t mode : {4, 5, 6, 0x0D, 0x13}) {
    SCOPED_TRACE(int(mode));
    Load(pc::VgaColour25Adapter);
    pc::VideoSetMode(mode);
    for (std::uint16_t off = 0; off < 64; ++off) pc::WriteByte(0xB800, off, std::uint8_t(off * 7));
    pc::WriteByte(0xA000, 5, 0x55);
    std::string memory;
    // 4000 bytes are 80 by 25 cells of two bytes each, the area a bar written as text would
    // change.
    for (std::uint16_t off = 0; off < 4000; ++off) memory += char(pc::ReadByte(0xB800, off));
    const int tones = SimKitRefusalTones();
    Run("{HotKey}");
    EXPECT_EQ(SimKitRefusalTones(), tones + 1);
    EXPECT_TRUE(frames.empty());  // no key was read: no bar
    std::string after;
    for (std::uint16_t off = 0; off < 4000; ++off) after += char(pc::ReadByte(0xB800, off));
    EXPECT_EQ(after, memory);
    EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), mode);
    // The mode is recorded even when the pop-up is refused.
    EXPECT_EQ(VideoMode, mode);
    EXPECT_EQ(CursorShape(), 0x0607);  // as the cursor save left it
  }
}

TEST_F(Frame, HotKeyNeedsExactlyCtrlAndLeftShift) {
  Screen({"call 313-555-1234"});
  const std::string before = WholeScreen();
  const std::uint8_t a = 0x1E, ctrl = SimShiftCtrl, left = SimShiftLeft;
  const SimKey notHot[] = {
      {1, a, ctrl},                          // Ctrl alone
      {1, a, std::uint8_t(ctrl | SimShiftRight)},  // the right Shift
      {1, a, std::uint8_t(ctrl | left | SimShiftRight)},
      {0, a, std::uint8_t(ctrl | left | SimShiftAlt)},
      {'A', a, left},
      {1, 0x30, std::uint8_t(ctrl | left)},  // Ctrl+Shift+B
  };
  // A safe moment follows each key, so a key wrongly taken as hot would activate at once and be
  // counted, not just stay pending.
  for (const SimKey& k : notHot) SimKitKeyDown(k), SimKitSafeMoment();
  EXPECT_EQ(SimKitActivations(), 0);
  EXPECT_EQ(pc::KeyboardPending(), std::size(notHot));  // they reach the program
  EXPECT_EQ(WholeScreen(), before);
  // Emptied so that the count of 0 below speaks for the hot key alone.
  pc::KeyboardClear();
  // the lock keys do not count
  SimKitKeyDown(SimKey{1, a, std::uint8_t(ctrl | left | 0x40)});
  EXPECT_TRUE(SimKitPending());
  EXPECT_EQ(pc::KeyboardPending(), 0u);  // the hot key is taken away
  // The script is loaded first because the activation runs inside the safe moment and needs a key
  // to close its bar.
  ASSERT_TRUE(SimKeysLoad("{Esc}"));
  SimKitSafeMoment();
  EXPECT_EQ(SimKitActivations(), 1);
}

TEST_F(Frame, NoSecondBarWhileOneIsOpen) {
  Screen({"call 313-555-1234"});
  Run("{HotKey}{HotKey}{Down}{HotKey}{Esc}");
  EXPECT_EQ(SimKitActivations(), 1);
  // The first hot key opens the bar; the two pressed while it is open are counted here and are not
  // queued for later. After {Esc} the next one works again.
  EXPECT_EQ(SimKitIgnoredHotKeys(), 2);
  Run("{HotKey}{Esc}");
  EXPECT_EQ(SimKitActivations(), 2);
}

TEST_F(Frame, NoSafeMomentDropsTheActivationWithTheTone) {
  Screen({"call 313-555-1234"});
  const std::string before = WholeScreen();
  SimKitSetNoSafeMoment(true);
  Run("{HotKey}");
  EXPECT_EQ(SimKitActivations(), 0);
  EXPECT_EQ(SimKitDroppedActivations(), 1);
  EXPECT_EQ(SimKitRefusalTones(), 1);
  // The request is forgotten, not postponed: when safe moments return, only the newly pressed hot
  // key opens a bar, so the total below is 1.
  EXPECT_FALSE(SimKitPending());
  EXPECT_EQ(WholeScreen(), before);
  SimKitSetNoSafeMoment(false);
  Run("{HotKey}{Esc}");
  EXPECT_EQ(SimKitActivations(), 1);
}

TEST_F(Frame, AltXRemovesTheCopyAfterTheActivationWithTheNotice) {
  Screen({"call 313-555-1234"});
  pc::VideoSetCursorPos(0, 9, 4);
  Run("{HotKey}{AltX}");
  EXPECT_EQ(SimKitRemovals(), 1);
  EXPECT_FALSE(SimKitIsResident(ResidentIdText));
  // two line ends from the program's cursor, the notice, two more
  EXPECT_EQ(RowChars(1, 1, 17), "call 313-555-1234");
  EXPECT_EQ(RowChars(11), Repeat(' ', 80));
  const std::string notice = "Num Trap 2.00  has been removed from memory";
  // The cursor at row 9 counted from 0 is row 10 counted from 1. Two line ends lead to row 12 for
  // the notice, and two more to row 14, which the hardware cursor gives as 13.
  EXPECT_EQ(RowChars(12, 1, std::uint8_t(notice.size())), notice);
  EXPECT_EQ(RowRoles(12, 1, std::uint8_t(notice.size())), Repeat('N', notice.size()));
  EXPECT_EQ(ConsoleAttr, NoticeColor);
  EXPECT_EQ(pc::VideoHardwareCursor().row, 13);
  EXPECT_EQ(pc::VideoHardwareCursor().col, 0);
  // the hot key is dead; a new start loads a fresh copy
  Run("{HotKey}");
  EXPECT_EQ(SimKitActivations(), 1);
  std::uint16_t copy = 0;
  EXPECT_EQ(KitCheckResident(ResidentIdText, copy), 0);
}

// With no copy resident, after a failed installation or once removed, the
// kit no longer watches the keyboard: Ctrl+LeftShift+A is the program's key.
TEST_F(Frame, HotKeyIsAnOrdinaryKeyWithNothingResident) {
  struct Case {
    const char* name;
    bool installFails;
    const char* script;  // run first, over the loaded copy
  } cases[] = {{"failed installation", true, ""}, {"removed", false, "{HotKey}{AltX}"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popuptest::FreshPc(pc::VgaColour25Adapter);
    // Set after FreshPc and before Install, and given a value in both cases, so the second case
    // does not inherit the failure of the first.
    SimKitSetInstallFails(c.installFails);
    KitStartup();
    std::memcpy(ResidentId, ResidentIdText, sizeof ResidentId);
    ASSERT_EQ(KitCheckResident(ResidentId, CopyNumber), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Install(), !c.installFails);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              c.installFails ? "Num Trap 2.00  Error:  TSR Init failed.\n" : "");
    Run(c.script);
    ASSERT_FALSE(SimKitIsResident(ResidentIdText));
    const int activations = SimKitActivations(), ignored = SimKitIgnoredHotKeys();
    // Keys left by the first script would spoil the count of exactly one pending key.
    pc::KeyboardClear();
    Run("{HotKey}");
    EXPECT_EQ(SimKitActivations(), activations);
    // The kit must not even count the key as ignored, as it does while a bar is open.
    EXPECT_EQ(SimKitIgnoredHotKeys(), ignored);
    EXPECT_EQ(pc::KeyboardPending(), 1u);
    // A failed EXPECT does not stop the test, so the read is skipped when there is no key to
    // fetch.
    if (pc::KeyboardPending() == 0) continue;
    std::uint8_t ch = 0, scan = 0;
    pc::KeyboardRead(ch, scan);
    EXPECT_EQ(ch, 1);  // Ctrl-A
    EXPECT_EQ(scan, 0x1E);
  }
}

TEST_F(Frame, AltXWithTheVectorsTakenOverLeavesTheCopyResident) {
  Screen({"call 313-555-1234"});
  SimKitSetVectorsTakenOver(true);
  const std::string before = WholeScreen();
  Run("{HotKey}{AltX}");
  EXPECT_EQ(SimKitRemovals(), 0);
  EXPECT_EQ(WholeScreen(), before);  // no notice
  EXPECT_TRUE(SimKitIsResident(ResidentIdText));
  std::uint16_t copy = 0;
  EXPECT_EQ(KitCheckResident(ResidentIdText, copy), -1);
  // The copy stays in memory but no longer opens: the activation count remains 1 and this key is
  // counted as ignored, unlike after a removal, where the program receives it.
  Run("{HotKey}");
  EXPECT_EQ(SimKitActivations(), 1);
  EXPECT_EQ(SimKitIgnoredHotKeys(), 1);
}

}  // namespace
