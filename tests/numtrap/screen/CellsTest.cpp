// The cell operations over the PC model's display memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "numtrap/screen/Screen.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace {

using pc::ColourSeg;

// A screen whose every cell is distinct: character from the position,
// attribute from the row.
void Pattern(std::uint16_t seg, int rows, int cols) {
  // The attribute is the high byte and the character the low one. Row 3, column 1 (r = 2, c = 0)
  // gets attribute 3 and character 32 + 14 = 46, the word 0x032E. Characters repeat only after 90
  // columns, so none repeats within a row.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      pc::WriteWord(seg, static_cast<std::uint16_t>(2 * (r * cols + c)),
                    static_cast<std::uint16_t>((r + 1) << 8 | (' ' + (r * 7 + c) % 90)));
}

// Uses the segment and column count in force at the call, so it follows a mode change. With 80
// columns, row 24, column 79 is at byte 2 * (23 * 80 + 78) = 3836.
std::uint16_t At(int row, int col) {  // 1-based, over the current columns
  return pc::ReadWord(VideoSegment, static_cast<std::uint16_t>(2 * ((row - 1) * Columns() + col - 1)));
}

std::string Chars(int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += static_cast<char>(pc::ReadByte(VideoSegment, static_cast<std::uint16_t>(2 * ((row - 1) * Columns() + col - 1 + i))));
  return s;
}

// Keeps an image of the painted screen in before, against which Unchanged compares the memory. The
// images span 50 rows though only 25 are painted, so a stray write below the visible screen shows
// up too.
class Cells : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetPc(pc::VgaColour25Adapter);
    ResetScreen();
    InitScreen();
    Pattern(ColourSeg, 25, 80);
    std::memcpy(before, Snapshot(), sizeof before);
  }
  // Each call overwrites shot, so an image to be kept has to be copied, as SetUp does.
  const std::uint8_t* Snapshot() {
    for (std::uint16_t i = 0; i < sizeof shot; ++i) shot[i] = pc::ReadByte(ColourSeg, i);
    return shot;
  }
  bool Unchanged() { return std::memcmp(Snapshot(), before, sizeof before) == 0; }
  std::uint8_t before[2 * 80 * 50];
  std::uint8_t shot[2 * 80 * 50];
};

TEST_F(Cells, WriteStringRunsOnIntoTheNextRow) {
  WriteString(24, 79, 0x4E, "abc");
  EXPECT_EQ(At(24, 79), 0x4E61);
  EXPECT_EQ(At(24, 80), 0x4E62);
  EXPECT_EQ(At(25, 1), 0x4E63);
  // The cell after the text still holds its old word, put together here from the saved character
  // and attribute bytes.
  EXPECT_EQ(At(25, 2), before[2 * (24 * 80 + 1)] | before[2 * (24 * 80 + 1) + 1] << 8);
}

TEST_F(Cells, WriteStringStoresEveryByteAndLeavesTheCursor) {
  pc::VideoSetCursorPos(0, 3, 4);
  // The explicit length keeps the zero byte, which would otherwise end the string after three
  // characters.
  std::string text("\r\n\a\0\x1B\xFF", 6);
  WriteString(1, 1, 0x07, text);
  EXPECT_EQ(Chars(1, 1, 6), text);
  EXPECT_EQ(pc::BdaWord(pc::BdaCursorPos), 0x0304);
  WriteString(2, 2, 0x70, "");
  EXPECT_EQ(Chars(1, 1, 6), text);
  // The first write changed the screen, so the reference image is taken again before checking that
  // an empty string changes nothing.
  std::memcpy(before, Snapshot(), sizeof before);
  WriteString(5, 5, 0x70, "");
  EXPECT_TRUE(Unchanged());
}

TEST_F(Cells, ZeroSizedRectanglesTouchNothing) {
  struct Case { std::uint8_t rows, cols; };
  const Case cases[] = {{0, 80}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.rows) << "x" << int(c.cols));
    std::uint8_t buffer[16];
    // The filler makes a stray store into the buffer visible.
    std::memset(buffer, 0xEE, sizeof buffer);
    FillRect(3, 1, c.rows, c.cols, 0x70, 'X');
    SetAttrRect(3, 1, c.rows, c.cols, 0x70);
    StoreRect(3, 1, c.rows, c.cols, buffer);
    RestoreRect(3, 1, c.rows, c.cols, buffer);
    EXPECT_TRUE(Unchanged());
    for (std::uint8_t b : buffer) EXPECT_EQ(b, 0xEE);
  }
}

TEST_F(Cells, StoreRectOfARowGivesCharactersAndAttributes) {
  std::uint8_t row[160];
  StoreRect(3, 1, 1, 80, row);
  for (int i = 0; i < 80; ++i) {
    EXPECT_EQ(row[2 * i], before[2 * (2 * 80 + i)]);
    EXPECT_EQ(row[2 * i + 1], 3);
  }
  EXPECT_TRUE(Unchanged());
}

// Cells are taken in memory order, so a width beyond the last column goes on in the next row. Here
// 80 cells from row 2 cover rows 2 and 3: cell 45 is row 3, column 6, and byte 81 is the attribute
// of row 3's first cell.
TEST_F(Cells, FortyColumnsRunIntoTheNextRow) {
  pc::VideoSetMode(1);
  Pattern(ColourSeg, 25, 40);
  std::uint8_t buffer[160];
  StoreRect(2, 1, 1, 80, buffer);
  for (int i = 0; i < 80; ++i) {
    int row = 2 + i / 40, col = 1 + i % 40;
    EXPECT_EQ(buffer[2 * i] | buffer[2 * i + 1] << 8, At(row, col)) << i;
  }
  EXPECT_EQ(buffer[1], 2);
  EXPECT_EQ(buffer[81], 3);
  FillRect(1, 39, 2, 3, 0x1F, '#');  // each row runs on into the next
  EXPECT_EQ(Chars(1, 39, 3), "###");
  EXPECT_EQ(Chars(2, 39, 3), "###");
  EXPECT_NE(Chars(2, 2, 1), "#");
}

TEST_F(Cells, FillAndColourRectangles) {
  FillRect(2, 3, 2, 4, 0x1F, '*');
  for (int r = 2; r <= 3; ++r) {
    EXPECT_EQ(Chars(r, 3, 4), "****");
    EXPECT_EQ(At(r, 3) >> 8, 0x1F);
    EXPECT_EQ(At(r, 2), before[2 * ((r - 1) * 80 + 1)] | before[2 * ((r - 1) * 80 + 1) + 1] << 8);
    EXPECT_EQ(At(r, 7), before[2 * ((r - 1) * 80 + 6)] | before[2 * ((r - 1) * 80 + 6) + 1] << 8);
  }
  EXPECT_EQ(At(4, 3), before[2 * (3 * 80 + 2)] | before[2 * (3 * 80 + 2) + 1] << 8);
  std::string chars = Chars(10, 5, 3);
  SetAttrRect(10, 5, 1, 3, 0x70);
  EXPECT_EQ(Chars(10, 5, 3), chars);
  EXPECT_EQ(At(10, 5) >> 8, 0x70);
  EXPECT_EQ(At(10, 7) >> 8, 0x70);
  EXPECT_EQ(At(10, 8) >> 8, 10);
}

TEST_F(Cells, RestoreRectUndoesStoreRect) {
  struct Case { std::uint8_t row, col, rows, cols; };
  // The third rectangle crosses the right edge: 20 cells from column 70 take 11 in their own row
  // and 9 in the next. The last one is the full screen, exactly the 4000 bytes that saved holds.
  const Case cases[] = {{3, 1, 1, 80}, {25, 1, 1, 80}, {5, 70, 3, 20}, {1, 1, 25, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.row) << "," << int(c.col) << " " << int(c.rows)
                                    << "x" << int(c.cols));
    std::uint8_t saved[2 * 80 * 25];
    StoreRect(c.row, c.col, c.rows, c.cols, saved);
    SetAttrRect(c.row, c.col, c.rows, c.cols, 0x70);  // a highlight
    FillRect(c.row, c.col, 1, c.cols, 0x4F, ' ');
    WriteString(c.row, c.col, 0x1E, "bar");
    RestoreRect(c.row, c.col, c.rows, c.cols, saved);
    EXPECT_TRUE(Unchanged());
  }
}

TEST_F(Cells, StoreRectReadsWhatTheProgramWrote) {
  std::uint8_t a[2], b[2];
  StoreRect(7, 7, 1, 1, a);
  pc::WriteWord(ColourSeg, 2 * (6 * 80 + 6), 0x2F41);
  StoreRect(7, 7, 1, 1, b);
  EXPECT_NE(a[0], b[0]);
  EXPECT_EQ(b[0], 0x41);
  EXPECT_EQ(b[1], 0x2F);
  std::uint8_t ch, attr;
  ReadCell(7, 7, ch, attr);
  EXPECT_EQ(ch, 0x41);
  EXPECT_EQ(attr, 0x2F);
}

// Row 2 starts at byte 160 with 80 columns and at byte 80 with 40, so the two letters land in
// different cells and the first survives.
TEST_F(Cells, ColumnsAreReadAtEveryCall) {
  WriteString(2, 1, 0x07, "A");
  pc::SetBdaWord(pc::BdaColumns, 40);  // as a 40-column program leaves it
  WriteString(2, 1, 0x07, "B");
  EXPECT_EQ(pc::ReadByte(ColourSeg, 2 * 80), 'A');
  EXPECT_EQ(pc::ReadByte(ColourSeg, 2 * 40), 'B');
}

TEST_F(Cells, AlwaysTheFirstPage) {
  pc::VideoSetActivePage(1);
  WriteString(1, 1, 0x07, "P");
  EXPECT_EQ(pc::ReadByte(ColourSeg, 0), 'P');
  // In 80x25 text, page 1 starts at 0x1000, past the 4000 bytes that Pattern painted.
  EXPECT_NE(pc::ReadByte(ColourSeg, 0x1000), 'P');
}

TEST_F(Cells, MonochromeSegmentAndFiftyRows) {
  pc::ResetPc(pc::VgaMono50Adapter);
  InitScreen();
  WriteString(50, 80, 0x70, "m");
  EXPECT_EQ(pc::ReadWord(pc::MonoSeg, 2 * (49 * 80 + 79)), 0x706D);
  EXPECT_EQ(pc::ReadWord(ColourSeg, 2 * (49 * 80 + 79)), 0);
}

TEST_F(Cells, BeyondTheModelledMemoryNothingIsWritten) {
  // With 255 columns the last cell's offset is 2 * (254 * 255 + 254) = 130048, too big for the 16
  // bits of an offset.
  pc::SetBdaWord(pc::BdaColumns, 255);
  FillRect(255, 255, 255, 255, 0x70, 'Z');  // wraps within the segment, stays bounded
  std::uint8_t buffer[2];
  StoreRect(255, 255, 1, 1, buffer);
  // B800:8000 is linear C0000h, the first byte after the colour display memory.
  EXPECT_FALSE(pc::IsMapped(pc::LinearAddress(0xB800, 0x8000)));
}

}  // namespace
