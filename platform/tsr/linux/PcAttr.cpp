/*
 * Translates between PC attribute bytes and the terminal's colours. Towards the terminal, an
 * attribute becomes one SGR sequence that starts with a reset, so nothing of the previous pen
 * survives. Towards the PC, a pen's colours are reduced to the 16 ANSI ones, by distance where
 * they have no index there, and then put in PC bit order.
 */
#include "platform/tsr/linux/PcAttr.h"

#include <cstdio>

namespace termhost {
namespace {

struct Rgb {
  int r, g, b;
};

// xterm's default palette, ANSI order.
constexpr Rgb kAnsi16[16] = {
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
    {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

Rgb Index256ToRgb(int n) {
  if (n < 16) return kAnsi16[n];
  if (n < 232) {
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    n -= 16;
    // Index 208 leaves 192 after the subtraction: levels 5, 2 and 0, so {255, 135, 0}.
    return {kLevels[n / 36], kLevels[(n / 6) % 6], kLevels[n % 6]};
  }
  int v = 8 + 10 * (n - 232);
  return {v, v, v};
}

int NearestAnsi(Rgb c) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < 16; ++i) {
    long dr = c.r - kAnsi16[i].r, dg = c.g - kAnsi16[i].g, db = c.b - kAnsi16[i].b;
    // weights after the eye's sensitivity (green most, blue least)
    long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    // The strict comparison lets the lower index win a tie.
    if (bestDist < 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  return best;
}

void AppendMonoSgr(std::string& out, std::uint8_t attr) {
  int fg = attr & 7, bg = (attr >> 4) & 7;
  out += "\x1b[0";
  // Reverse is tested first and drops bold and underline; blink is added in each case.
  if (bg == 7 && fg == 0) {
    out += ";7";
  } else if (fg == 0 && bg == 0) {
    out += ";8";
  } else {
    if (attr & 8) out += ";1";
    if (fg == 1) out += ";4";
  }
  if (attr & 0x80) out += ";5";
  out += 'm';
}

}  // namespace

void AppendPcAttrSgr(std::string& out, std::uint8_t attr, bool mono) {
  if (mono) {
    AppendMonoSgr(out, attr);
    return;
  }
  int fg = attr & 15, bg = (attr >> 4) & 7;
  // Attribute 0x1E has foreground 14 and background 1, which gives codes 93 and 44.
  int fgCode = (fg & 8 ? 90 : 30) + PcToAnsi(fg & 7);
  int bgCode = (attr & 0x80 ? 100 : 40) + PcToAnsi(bg);
  char buf[32];  // room for any two ints: -Wformat-truncation in the debug build
  std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", fgCode, bgCode);
  out += buf;
}

int NearestPcColour(termmodel::Color c, int fallback) {
  switch (c.Form()) {
    case termmodel::ColorForm::Default:
      return fallback;
    case termmodel::ColorForm::Index16:
      return AnsiToPc(c.Index() & 15);
    case termmodel::ColorForm::Index256:
      if (c.Index() < 16) return AnsiToPc(c.Index());
      return AnsiToPc(NearestAnsi(Index256ToRgb(c.Index())));
    case termmodel::ColorForm::Rgb:
      return AnsiToPc(NearestAnsi({c.Red(), c.Green(), c.Blue()}));
  }
  return fallback;
}

std::uint8_t PenToPcAttr(const termmodel::Pen& pen, bool mono) {
  using namespace termmodel;
  bool reverse = (pen.attrs & kReverse) != 0;
  if (mono) {
    if (reverse) return 0x70;
    std::uint8_t a = (pen.attrs & kInvisible) ? 0x00 : 0x07;
    // An invisible pen must not gain the underline colour, which would show it. Bold may still
    // make it 0x08, which AppendMonoSgr also hides.
    if (UnderlineOf(pen.attrs) != Underline::None && a) a = 0x01;
    if (pen.attrs & kBold) a |= 0x08;
    return a;
  }
  int fg = NearestPcColour(pen.fg, 7);
  int bg = NearestPcColour(pen.bg, 0);
  // bold brightens the eight basic colours, as most terminals show it
  if ((pen.attrs & kBold) && pen.fg.Form() != ColorForm::Rgb &&
      !(pen.fg.Form() == ColorForm::Index256 && pen.fg.Index() >= 16))
    fg |= 8;
  // Swapped after bold is applied, so a bold reversed pen gets a bright background in bit 7.
  if (reverse) {
    int t = fg;
    fg = bg;
    bg = t;
  }
  // Must follow the swap, so that the text takes the background finally shown.
  if (pen.attrs & kInvisible) fg = bg;
  return std::uint8_t(((bg & 15) << 4) | (fg & 15));
}

}  // namespace termhost
