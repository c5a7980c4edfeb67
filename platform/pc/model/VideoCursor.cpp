#include "platform/pc/BiosData.h"
#include "platform/pc/Memory.h"
#include "platform/pc/model/VideoInternal.h"

namespace pc::video {

// AH=01h: CH start line, CL end line. The data area keeps the word as given.
void SetCursorType(Regs& r) {
  ++Get().calls.cursorType;
  SetBdaWord(BdaCursorType, CX(r));
  ProgramCursor();
}

// AH=02h: BH page, DH row, DL column.
void SetCursorPos(Regs& r) {
  ++Get().calls.cursorPos;
  if (r.bh > 7) return;
  SetBdaWord(static_cast<std::uint16_t>(BdaCursorPos + 2 * r.bh), DX(r));
  if (r.bh == BdaByte(BdaActivePage)) ProgramCursor();
}

// AH=03h: BH page; DX position, CX shape.
void GetCursor(Regs& r) {
  SetDX(r, BdaWord(static_cast<std::uint16_t>(BdaCursorPos + 2 * (r.bh & 7))));
  SetCX(r, BdaWord(BdaCursorType));
}

}  // namespace pc::video
