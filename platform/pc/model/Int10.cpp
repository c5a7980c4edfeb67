#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/model/VideoInternal.h"

namespace pc {
namespace {

struct Service {
  std::uint8_t ah;
  void (*run)(Regs&);
};

constexpr Service services[] = {
    {0x00, video::SetMode},       {0x01, video::SetCursorType},
    {0x02, video::SetCursorPos},  {0x03, video::GetCursor},
    {0x05, video::SetActivePage}, {0x06, video::ScrollUp},
    {0x07, video::ScrollDown},    {0x08, video::ReadCharAttr},
    {0x09, video::WriteCharAttr}, {0x0A, video::WriteChar},
    {0x0E, video::Teletype},      {0x0F, video::GetMode},
    {0x11, video::Font},          {0x12, video::Alternate},
    {0x15, video::Convertible},   {0x1A, video::DisplayCombination},
    {0x30, video::Config3270},
};

}  // namespace

void Int10(Regs& r) {
  for (const Service& s : services)
    if (s.ah == r.ah) return s.run(r);
}

void VideoSetMode(std::uint8_t mode) {
  Regs r;
  r.al = mode;
  video::SetMode(r);
}

std::uint8_t VideoGetMode() { return BdaByte(BdaVideoMode); }

void VideoSetCursorType(std::uint8_t start, std::uint8_t end) {
  Regs r;
  r.ch = start;
  r.cl = end;
  video::SetCursorType(r);
}

void VideoSetCursorPos(std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  Regs r;
  r.bh = page;
  r.dh = row;
  r.dl = col;
  video::SetCursorPos(r);
}

void VideoGetCursor(std::uint8_t page, std::uint16_t& pos, std::uint16_t& shape) {
  Regs r;
  r.bh = page;
  video::GetCursor(r);
  pos = DX(r);
  shape = CX(r);
}

void VideoSetActivePage(std::uint8_t page) {
  Regs r;
  r.al = page;
  video::SetActivePage(r);
}

void VideoScroll(bool up, std::uint8_t lines, std::uint8_t attr, std::uint8_t top,
                 std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
  Regs r;
  r.al = lines;
  r.bh = attr;
  r.ch = top;
  r.cl = left;
  r.dh = bottom;
  r.dl = right;
  if (up) video::ScrollUp(r);
  else video::ScrollDown(r);
}

void VideoWriteCharAttr(std::uint8_t page, std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
  Regs r;
  r.al = ch;
  r.bh = page;
  r.bl = attr;
  SetCX(r, count);
  video::WriteCharAttr(r);
}

void VideoReadCharAttr(std::uint8_t page, std::uint8_t& ch, std::uint8_t& attr) {
  Regs r;
  r.bh = page;
  video::ReadCharAttr(r);
  ch = r.al;
  attr = r.ah;
}

void VideoTeletype(std::uint8_t ch) {
  Regs r;
  r.al = ch;
  video::Teletype(r);
}

}  // namespace pc
