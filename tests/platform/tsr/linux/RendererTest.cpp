/*
 * Checks the renderer by the exact escape sequences it emits. A test hands a Screen of PC cells to
 * BeginRender, may change cells with Put, and compares what RenderFrame appends to a string.
 * RenderState carries over between calls, so a second frame over the same cells yields nothing.
 * InvalidateRender comes after BeginRender where the terminal has fewer rows than the screen.
 */
#include "platform/tsr/linux/Renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace termhost;

namespace {

// Cells are laid out as in PC text memory: a character byte, then its attribute byte, row after
// row. A new screen is all blanks in attribute 0x07.
struct Screen {
  int rows;
  std::vector<std::uint8_t> cells;
  explicit Screen(int r) : rows(r), cells(std::size_t(r) * PcColumns * 2) {
    for (std::size_t i = 0; i < cells.size(); i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
  }
  // Each byte of the text fills one cell, so glyphs are given as code page 437 bytes, not UTF-8.
  // The caller keeps row, column and length inside the buffer.
  void Put(int row, int col, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      // With 80 columns, row 2 and column 10 give 2 * (160 + 10) = 340, the character byte; the
      // attribute is at 341.
      std::size_t at = 2 * (std::size_t(row) * PcColumns + std::size_t(col) + i);
      cells[at] = std::uint8_t(text[i]);
      cells[at + 1] = attr;
    }
  }
};

}  // namespace

TEST(Renderer, OnlyChangedCellsInOneBuffer) {
  Screen s(3);
  RenderState st;
  BeginRender(st, 3, 3, 80, false, s.cells.data(), {});
  s.Put(2, 10, "AB", 0x1E);
  s.Put(2, 13, "C", 0x1E);
  std::string out;
  RenderFrame(st, s.cells.data(), {0, 0, false}, out);
  // Row 2, column 10 counts from 1 on the terminal: 3;11. Attribute 0x1E is foreground 14 (bright
  // yellow, 93) on background 1 (blue, 44). The unchanged column 12 is skipped by a new position,
  // and the colours are not sent again.
  EXPECT_EQ(out, "\x1b[3;11H\x1b[0;93;44mAB\x1b[3;14HC\x1b[?25l");
  out.clear();
  RenderFrame(st, s.cells.data(), {0, 0, false}, out);
  EXPECT_EQ(out, "") << "nothing changed, nothing sent";
  EXPECT_EQ(st.touched[2 * 80 + 10], 1);
  EXPECT_EQ(st.touched[2 * 80 + 12], 0);
}

TEST(Renderer, GlyphsAreCodePage437AndTheCursorComesLast) {
  Screen s(2);
  RenderState st;
  BeginRender(st, 2, 2, 80, false, s.cells.data(), {});
  s.Put(0, 0, "\xC9\xCD", 0x1F);
  std::string out;
  RenderFrame(st, s.cells.data(), {1, 5, true}, out);
  // The second glyph gets its own position although it is the next cell, since the first one is
  // not ASCII.
  EXPECT_EQ(out, "\x1b[1;1H\x1b[0;97;44m╔\x1b[1;2H═\x1b[2;6H\x1b[?25h");
}

TEST(Renderer, WideCharactersAreRedrawnWhole) {
  Screen s(1);
  std::vector<std::uint8_t> wide(80, 0);
  wide[4] = WideLeft;
  wide[5] = WideRight;
  s.Put(0, 4, "? ", 0x07);
  RenderState st;
  BeginRender(st, 1, 1, 80, false, s.cells.data(), wide);
  s.Put(0, 5, "X", 0x4F);  // over the right half
  std::string out;
  RenderFrame(st, s.cells.data(), {0, 0, false}, out);
  // Only cell 5 changed, yet drawing starts at cell 4: the left half goes out again in its old
  // colours, 37;40, before the X in 97;41.
  EXPECT_EQ(out, "\x1b[1;5H\x1b[0;37;40m?\x1b[0;97;41mX\x1b[?25l");
}

TEST(Renderer, ClippedToASmallerTerminalAndRepaintedAfterInvalidation) {
  Screen s(3);
  RenderState st;
  BeginRender(st, 3, 3, 80, false, s.cells.data(), {});
  InvalidateRender(st, 2, 80);
  std::string out;
  RenderFrame(st, s.cells.data(), {0, 0, false}, out);
  EXPECT_NE(out.find("\x1b[2;1H"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[3;"), std::string::npos) << "row 3 is off the terminal";
}

TEST(Renderer, MonochromeAttributes) {
  Screen s(1);
  RenderState st;
  BeginRender(st, 1, 1, 80, true, s.cells.data(), {});
  s.Put(0, 0, "F1", 0x70);
  std::string out;
  RenderFrame(st, s.cells.data(), {0, 0, false}, out);
  // In monochrome, 0x70 becomes reverse video (7) and no colour codes are sent.
  EXPECT_EQ(out, "\x1b[1;1H\x1b[0;7mF1\x1b[?25l");
}

TEST(Renderer, CellsBackToTheirOldSelvesAreDrawnByTheDrawer) {
  Screen s(1);
  s.Put(0, 0, "abcd", 0x07);
  RenderState st;
  // The cells passed here are the old contents, so "bc" in 0x07 counts as restored later on.
  BeginRender(st, 1, 1, 80, false, s.cells.data(), {});
  s.Put(0, 1, "bc", 0x4F);
  std::string out;
  RenderFrame(st, s.cells.data(), {0, 0, false}, out);
  s.Put(0, 1, "bc", 0x07);  // the highlight taken away again
  out.clear();
  OriginalDrawer drawer{[](int row, int col, int n, std::string& o, void*) {
                          o += "<" + std::to_string(row) + "," + std::to_string(col) + "," +
                               std::to_string(n) + ">";
                        },
                        nullptr};
  RenderFrame(st, s.cells.data(), {0, 0, false}, out, &drawer);
  // Cells 1 and 2 arrive as one run of length 2, in a single call.
  EXPECT_EQ(out, "<0,1,2>");
  out.clear();
  RenderFrame(st, s.cells.data(), {0, 0, false}, out, &drawer);
  EXPECT_EQ(out, "");
}

TEST(Renderer, AShorterTerminalShowsTheBottomRowsWithTheBar) {
  Screen s(25);
  s.Put(24, 0, "BAR", 0x1B);
  s.Put(0, 0, "TOP", 0x07);
  RenderState st;
  BeginRender(st, 25, 25, 80, false, s.cells.data(), {});
  // Twenty terminal rows show screen rows 5 to 24, so row 24 lands on terminal row 24 - 5 + 1 =
  // 20.
  InvalidateRender(st, 20, 80);
  std::string out;
  RenderFrame(st, s.cells.data(), {24, 3, true}, out);
  EXPECT_NE(out.find("\x1b[20;1H\x1b[0;96;44mBAR"), std::string::npos) << "the bar on the last row";
  EXPECT_EQ(out.find("TOP"), std::string::npos) << "the top rows are the ones cut off";
  EXPECT_EQ(out.find("\x1b[21;"), std::string::npos);
  EXPECT_NE(out.rfind("\x1b[20;4H\x1b[?25h"), std::string::npos) << "the cursor moves up with it";
}
