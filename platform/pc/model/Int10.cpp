// The video BIOS of the PC in memory: INT 10h by its service number; the
// named services over it are platform/pc/calls/VideoCalls.cpp.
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

}  // namespace pc
