// INT 15h of the real machine, for the system-configuration service.
#include "platform/pc/SystemConfig.h"

#include "platform/realdos/pc/BiosRegs.h"

namespace pc {

void Int15(Regs& r) { realdos::BiosCall(0x15, r); }

}  // namespace pc
