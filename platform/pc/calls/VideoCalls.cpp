// The named video services, each packed into the registers of its INT 10h
// call: the same on every PC, the one in memory and the real one.
#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"

namespace pc {
namespace {

// The registers by reference: a copy in and out costs more code than the
// call (every byte of it stays resident on DOS).
void Call(std::uint8_t ah, Regs& r) {
  r.ah = ah;
  Int10(r);
}

}  // namespace

void VideoSetMode(std::uint8_t mode) {
  Regs r;
  r.al = mode;
  Call(0x00, r);
}

std::uint8_t VideoGetMode() { return BdaByte(BdaVideoMode); }

void VideoSetCursorType(std::uint8_t start, std::uint8_t end) {
  Regs r;
  r.ch = start;
  r.cl = end;
  Call(0x01, r);
}

void VideoSetCursorPos(std::uint8_t page, std::uint8_t row, std::uint8_t col) {
  Regs r;
  r.bh = page;
  r.dh = row;
  r.dl = col;
  Call(0x02, r);
}

void VideoGetCursor(std::uint8_t page, std::uint16_t& pos, std::uint16_t& shape) {
  Regs r;
  r.bh = page;
  Call(0x03, r);
  pos = DX(r);
  shape = CX(r);
}

void VideoSetActivePage(std::uint8_t page) {
  Regs r;
  r.al = page;
  Call(0x05, r);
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
  Call(up ? 0x06 : 0x07, r);
}

void VideoWriteCharAttr(std::uint8_t page, std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
  Regs r;
  r.al = ch;
  r.bh = page;
  r.bl = attr;
  SetCX(r, count);
  Call(0x09, r);
}

void VideoReadCharAttr(std::uint8_t page, std::uint8_t& ch, std::uint8_t& attr) {
  Regs r;
  r.bh = page;
  Call(0x08, r);
  ch = r.al;
  attr = r.ah;
}

void VideoTeletype(std::uint8_t ch) {
  Regs r;
  r.al = ch;
  r.bh = BdaByte(BdaActivePage);
  Call(0x0E, r);
}

}  // namespace pc
