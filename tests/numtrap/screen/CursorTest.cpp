// Cursor position and shape through the video BIOS.
#include <gtest/gtest.h>

#include "numtrap/screen/Screen.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace {

// Checks the cursor calls through the shape and position words that the BIOS keeps. Hiding sets
// bit 5 of the start line and showing clears it, while both clear bit 6 and leave the line numbers
// alone: 0x4607 becomes 0x2607, then 0x0607.
TEST(Cursor, HideAndShowKeepTheLines) {
  struct Case {
    std::uint16_t shape, hidden, shown;
  };
  const Case cases[] = {
      {0x0607, 0x2607, 0x0607},
      {0x0C0D, 0x2C0D, 0x0C0D},
      {0x0007, 0x2007, 0x0007},
      {0x4607, 0x2607, 0x0607},  // bit 6 is cleared
      {0x6607, 0x2607, 0x0607},
      {0x2607, 0x2607, 0x0607},  // already hidden
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.shape);
    pc::ResetPc(pc::CgaAdapter);
    pc::VideoSetCursorType(static_cast<std::uint8_t>(c.shape >> 8), static_cast<std::uint8_t>(c.shape));
    HideCursor();
    EXPECT_EQ(pc::BdaWord(pc::BdaCursorType), c.hidden);
    EXPECT_FALSE(pc::VideoHardwareCursor().visible);
    ShowCursor();
    EXPECT_EQ(pc::BdaWord(pc::BdaCursorType), c.shown);
  }
}

TEST(Cursor, ShowWithoutHideKeepsTheShape) {
  pc::ResetPc(pc::MdaAdapter);
  ShowCursor();
  EXPECT_EQ(pc::BdaWord(pc::BdaCursorType), 0x0B0C);
  EXPECT_TRUE(pc::VideoHardwareCursor().visible);
}

TEST(Cursor, PositionOnTheActivePage) {
  pc::ResetPc(pc::CgaAdapter);
  SetCursorPos(25, 80);
  // Positions go in from 1 and are stored from 0, row in the high byte: 25, 80 becomes 24, 79, or
  // 0x184F. Each page has its own word, so page 2's is four bytes on.
  EXPECT_EQ(pc::BdaWord(pc::BdaCursorPos), 0x184F);
  pc::VideoSetActivePage(2);
  SetCursorPos(1, 1);
  EXPECT_EQ(pc::BdaWord(pc::BdaCursorPos + 4), 0x0000);
  EXPECT_EQ(pc::BdaWord(pc::BdaCursorPos), 0x184F);
  EXPECT_EQ(pc::VideoHardwareCursor().row, 0);
}

}  // namespace
