#include "platform/tsr/linux/PcAttr.h"

#include <gtest/gtest.h>

using namespace termhost;
using termmodel::Color;
using termmodel::Pen;

TEST(PcAttr, ColourSgrSwapsRedAndBlue) {
  struct Row {
    std::uint8_t attr;
    const char* sgr;
  } rows[] = {
      {0x1B, "\x1b[0;96;44m"},   // light cyan on blue
      {0x4F, "\x1b[0;97;41m"},   // white on red
      {0x2F, "\x1b[0;97;42m"},   // white on green
      {0x1E, "\x1b[0;93;44m"},   // yellow on blue
      {0x07, "\x1b[0;37;40m"},
      {0x0F, "\x1b[0;97;40m"},
      {0x70, "\x1b[0;30;47m"},
      {0x94, "\x1b[0;31;104m"},  // bit 7: bright background
      {0x61, "\x1b[0;34;43m"},
  };
  for (const Row& r : rows) {
    std::string out;
    AppendPcAttrSgr(out, r.attr, false);
    EXPECT_EQ(out, r.sgr) << int(r.attr);
  }
}

TEST(PcAttr, MonochromeSgr) {
  struct Row {
    std::uint8_t attr;
    const char* sgr;
  } rows[] = {
      {0x70, "\x1b[0;7m"}, {0x07, "\x1b[0m"},   {0x0F, "\x1b[0;1m"},
      {0x01, "\x1b[0;4m"}, {0x00, "\x1b[0;8m"}, {0x87, "\x1b[0;5m"},
  };
  for (const Row& r : rows) {
    std::string out;
    AppendPcAttrSgr(out, r.attr, true);
    EXPECT_EQ(out, r.sgr) << int(r.attr);
  }
}

TEST(PcAttr, NearestOfSixteen) {
  EXPECT_EQ(NearestPcColour(Color::Default(), 7), 7);
  EXPECT_EQ(NearestPcColour(Color::Index16(1), 7), 4);    // ANSI red is PC red (4)
  EXPECT_EQ(NearestPcColour(Color::Index16(12), 7), 9);   // bright blue
  EXPECT_EQ(NearestPcColour(Color::Index256(196), 7), 12);  // pure red: bright red
  EXPECT_EQ(NearestPcColour(Color::Index256(21), 7), 1);    // pure blue: xterm blue is 0000ee
  EXPECT_EQ(NearestPcColour(Color::Index256(232), 7), 0);   // darkest grey: black
  EXPECT_EQ(NearestPcColour(Color::Rgb(250, 250, 250), 7), 15);
  EXPECT_EQ(NearestPcColour(Color::Rgb(0, 190, 0), 7), 2);
}

TEST(PcAttr, PenToAttribute) {
  Pen plain;
  EXPECT_EQ(PenToPcAttr(plain, false), 0x07);
  Pen bold;
  bold.attrs = termmodel::kBold;
  bold.fg = Color::Index16(4);  // blue
  EXPECT_EQ(PenToPcAttr(bold, false), 0x09);
  Pen rev;
  rev.attrs = termmodel::kReverse;
  EXPECT_EQ(PenToPcAttr(rev, false), 0x70);
  Pen brightBg;
  brightBg.fg = Color::Index16(0);
  brightBg.bg = Color::Index16(14);
  EXPECT_EQ(PenToPcAttr(brightBg, false), 0xB0);
  EXPECT_EQ(PenToPcAttr(rev, true), 0x70);
  EXPECT_EQ(PenToPcAttr(bold, true), 0x0F);
  Pen ul;
  ul.attrs = termmodel::WithUnderline(0, termmodel::Underline::Single);
  EXPECT_EQ(PenToPcAttr(ul, true), 0x01);
}

TEST(PcAttr, EveryAttributeSurvivesTheTrip) {
  // SGR of an attribute, read back as a pen, gives the attribute again.
  for (int a = 0; a < 256; ++a) {
    Pen p;
    int fg = a & 15, bg = (a >> 4) & 15;
    p.fg = Color::Index16(PcToAnsi(fg));
    p.bg = Color::Index16(PcToAnsi(bg));
    EXPECT_EQ(PenToPcAttr(p, false), a) << a;
  }
}
