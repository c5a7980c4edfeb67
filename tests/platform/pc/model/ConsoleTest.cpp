// BIOS console output with attributes: what the banner and the removal
// notice go through.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Speaker.h"
#include "platform/pc/Video.h"

namespace {

using namespace pc;

void Write(std::string_view s, std::uint8_t attr) {
  for (char c : s) ConsoleWrite(static_cast<std::uint8_t>(c), attr);
}

std::uint16_t CellAt(int row, int col) {
  // A cell is two bytes, character low and attribute high: 'a' in 0x1E reads 0x1E61. The width
  // comes from the BIOS data, so row 1 starts at byte 160 with 80 columns and at byte 80 with 40.
  return ReadWord(ColourSeg, static_cast<std::uint16_t>(2 * (row * BdaWord(BdaColumns) + col)));
}

std::uint16_t Cursor() { return BdaWord(BdaCursorPos); }

TEST(Console, ControlsAndAttributes) {
  struct Case {
    const char* what;
    const char* text;
    std::uint16_t cursor;  // row << 8 | column
  };
  const Case cases[] = {
      {"plain", "ab", 0x0002},
      {"carriage return", "ab\r", 0x0000},
      {"line feed keeps the column", "ab\n", 0x0102},
      {"line end", "ab\r\n", 0x0100},
      {"backspace, no erase", "ab\b", 0x0001},
      {"backspace at column 0", "a\b\b", 0x0000},
      {"bell moves nothing", "a\a", 0x0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPc(CgaAdapter);
    Write(c.text, 0x1E);
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(CellAt(0, 0), 0x1E61);
  }
  // Only the last of the seven cases rings the bell, so one tone is due whether or not a reset
  // clears the count.
  EXPECT_EQ(SpeakerToneCount(), 1u);
}

TEST(Console, WrapsAtTheLastColumnAndScrollsAtTheLastRow) {
  ResetPc(CgaAdapter);
  VideoSetCursorPos(0, 24, 78);
  // 'x' and 'y' fill columns 78 and 79 of the last row; the scroll moves them to row 23, and 'z'
  // starts the new row 24.
  Write("xyz", 0x4F);
  EXPECT_EQ(Cursor(), 0x1801);  // row 24, column 1 after the scroll
  EXPECT_EQ(CellAt(23, 78), 0x4F78);
  EXPECT_EQ(CellAt(23, 79), 0x4F79);
  EXPECT_EQ(CellAt(24, 0), 0x4F7A);
  EXPECT_EQ(CellAt(24, 1), 0x4F20);  // the new row in the written attribute
}

TEST(Console, FortyColumnsAndFiftyRows) {
  ResetPc(CgaAdapter);
  VideoSetMode(1);
  VideoSetCursorPos(0, 0, 39);
  Write("ab", 0x07);
  EXPECT_EQ(Cursor(), 0x0101);
  ResetPc(VgaColour50Adapter);
  VideoSetCursorPos(0, 49, 0);
  // The line feed on row 49, the last of 50, scrolls 'q' up to row 48 while the cursor stays on
  // 0x31, which is 49.
  Write("q\r\n", 0x07);
  EXPECT_EQ(Cursor(), 0x3100);
  EXPECT_EQ(CellAt(48, 0), 0x0771);
}

TEST(Console, TheSinkSeesEveryByteWithItsAttribute) {
  ResetPc(CgaAdapter);
  // The lambda captures nothing, so it can reach this string only because it is static; being
  // static, it must be cleared first.
  static std::string seen;
  seen.clear();
  PcHooks h;
  h.consoleOut = [](std::uint8_t ch, std::uint8_t attr, void*) {
    seen += static_cast<char>(ch);
    seen += static_cast<char>(attr);
  };
  SetPcHooks(h);
  Write("\xC9\r\n", 0x1B);
  EXPECT_EQ(seen, std::string("\xC9\x1B\r\x1B\n\x1B"));
}

TEST(Console, TeletypeKeepsTheCellAttribute) {
  ResetPc(CgaAdapter);
  // Attribute 0x30, character 0: the teletype call is given no attribute, so only the low byte may
  // change, to 0x6B for 'k'.
  WriteWord(ColourSeg, 0, 0x3000);
  VideoTeletype('k');
  EXPECT_EQ(CellAt(0, 0), 0x306B);
  EXPECT_EQ(Cursor(), 0x0001);
}

}  // namespace
