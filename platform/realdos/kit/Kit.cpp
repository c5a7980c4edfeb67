// The kit's resident operations: the vectors it takes over, the unload
// request and the removal.
#include "platform/realdos/dos/Dos.h"
#include "platform/realdos/kit/KitState.h"
#include "platform/tsr/Kit.h"

using namespace realdos;
using namespace realdos::kit;

namespace {
constexpr std::uint8_t KeyboardVector = 0x09;
}  // namespace

const Hook realdos::kit::Hooks[HookCount] = {
    {0x08, &KitOld08, KitInt08}, {0x09, &KitOld09, KitInt09}, {0x13, &KitOld13, KitInt13},
    {0x15, &KitOld15, KitInt15}, {0x28, &KitOld28, KitInt28}, {0x2F, &KitOld2F, KitInt2F},
};

// The keyboard interrupt is ours only where the BIOS does not offer the
// intercept: there the hot key is taken at INT 15h AH=4Fh alone, and port
// 60h is never read twice for one byte (a keyboard controller may hand
// out the next byte on the second read).
bool realdos::kit::Hooked(const Hook& h) { return h.vector != KeyboardVector || !Kit().keyIntercept; }

// The slots' routines until they are set: resident, as the slots are.
void realdos::kit::NoRoutine() {}
void realdos::kit::NoNotice(bool) {}

std::uint16_t KitRequestUnload(std::uint16_t copyNumber) {
  IntRegs r;
  r.eax = Multiplex;
  r.ebx = AskUnload;
  r.ecx = copyNumber;
  Intr(0x2F, r);
  return std::uint16_t(r.eax);
}

// The removal: when every vector is still ours, each gets its old value
// back, the notice is written, and the environment and the program's own
// block are freed. We go on running in the freed block only until the
// interrupt returns; nothing can take it before that.
bool realdos::kit::TryRemove() {
  for (const Hook& h : Hooks)
    if (Hooked(h) && GetVector(h.vector) != FarPointerTo(h.entry)) return false;
  for (const Hook& h : Hooks)
    if (Hooked(h)) SetVector(h.vector, *h.old);
  State& k = Kit();
  k.installed = false;
  k.unloadRequested = false;
  k.notice(true);
  const std::uint16_t psp = OwnSegment();
  IntRegs env;
  env.eax = 0x4900;
  env.es = FarWord(psp, 0x2C);
  if (env.es != 0) Dos(env);
  IntRegs self;
  self.eax = 0x4900;
  self.es = psp;
  Dos(self);
  return true;
}
