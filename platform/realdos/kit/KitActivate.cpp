// Safe moments and the activation: what the clock tick and DOS idle
// entries do, and the switch into the program's own context around the
// pop-up routine.
#include "platform/realdos/dos/Dos.h"
#include "platform/realdos/kit/KitState.h"

using namespace realdos;
using namespace realdos::kit;

namespace {

constexpr std::uint16_t PendingTicks = 18;  // about a second
constexpr std::uint8_t InDosAtTick = 0, InDosAtIdle = 1;
constexpr std::uint16_t DtaOffset = 0x80;

// What the interrupted program had in force.
struct Context {
  std::uint16_t psp;
  std::uint16_t dtaSeg, dtaOff;
  std::uint32_t int1B, int23, int24;
  std::uint8_t breakFlag;
  std::uint16_t errorCode, errorClassAction, errorLocus;
};

std::uint16_t GetPsp() {
  IntRegs r;
  r.eax = 0x5100;
  Dos(r);
  return std::uint16_t(r.ebx);
}

void SetPsp(std::uint16_t psp) {
  IntRegs r;
  r.eax = 0x5000;
  r.ebx = psp;
  Dos(r);
}

void SetDta(std::uint16_t seg, std::uint16_t off) {
  IntRegs r;
  r.eax = 0x1A00;
  r.ds = seg;
  r.edx = off;
  Dos(r);
}

// DOS's extended error (INT 21h 59h), put back with 5D0Ah.
void SaveExtendedError(Context& c) {
  IntRegs r;
  r.eax = 0x5900;
  r.ebx = 0;
  Dos(r);
  c.errorCode = std::uint16_t(r.eax);
  c.errorClassAction = std::uint16_t(r.ebx);
  c.errorLocus = std::uint16_t(r.ecx & 0xFF00);
}

void RestoreExtendedError(const Context& c) {
  std::uint16_t list[11] = {c.errorCode, c.errorClassAction, c.errorLocus, 0, 0, 0, 0, 0, 0, 0, 0};
  IntRegs r;
  r.eax = 0x5D0A;
  r.edx = std::uint32_t(reinterpret_cast<std::uintptr_t>(list));
  Dos(r);
}

std::uint8_t SwapBreakFlag(std::uint8_t value) {
  IntRegs get;
  get.eax = 0x3300;
  Dos(get);
  IntRegs set;
  set.eax = 0x3301;
  set.edx = value;
  Dos(set);
  return std::uint8_t(get.edx);
}

void EnterOurContext(Context& c) {
  SaveExtendedError(c);
  c.psp = GetPsp();
  IntRegs dta;
  dta.eax = 0x2F00;
  Dos(dta);
  c.dtaSeg = dta.es;
  c.dtaOff = std::uint16_t(dta.ebx);
  c.int1B = GetVector(0x1B);
  c.int23 = GetVector(0x23);
  c.int24 = GetVector(0x24);
  c.breakFlag = SwapBreakFlag(0);
  SetVector(0x1B, FarPointerTo(KitIgnore));
  SetVector(0x23, FarPointerTo(KitIgnore));
  SetVector(0x24, FarPointerTo(KitFailCritical));
  SetPsp(OwnSegment());
  SetDta(OwnSegment(), DtaOffset);
}

void LeaveOurContext(const Context& c) {
  SetDta(c.dtaSeg, c.dtaOff);
  SetPsp(c.psp);
  SetVector(0x1B, c.int1B);
  SetVector(0x23, c.int23);
  SetVector(0x24, c.int24);
  SwapBreakFlag(c.breakFlag);
  RestoreExtendedError(c);
}

// On the pop-up's stack, interrupts on.
void RunPopup() {
  Context c;
  EnterOurContext(c);
  asm volatile("sti");
  Kit().slots[KitSlotPopup]();
  asm volatile("cli");
  LeaveOurContext(c);
}

void AtSafeMoment(std::uint8_t inDosAllowed) {
  State& k = Kit();
  if (!k.installed || KitActive) return;
  if (k.unloadRequested) {
    if (!DosIsFree(inDosAllowed)) return;
    // on the pop-up's stack, as every entry's C++ is: the notice has room there
    KitActive = 1;
    TryRemove();
    KitActive = 0;
    return;
  }
  if (!KitPending) return;
  if (k.pendingTicks == 0) k.pendingTicks = PendingTicks;
  if (DosIsFree(inDosAllowed)) return Activate();
  if (inDosAllowed == InDosAtTick && --k.pendingTicks == 0) HotKeyTimedOut();
}

}  // namespace

void realdos::kit::Activate() {
  State& k = Kit();
  KitActive = 1;
  KitPending = 0;
  k.pendingTicks = 0;
  RunPopup();  // the entry runs on the pop-up's stack already
  KitActive = 0;
}

void realdos::kit::HotKeyTimedOut() {
  KitPending = 0;
  Kit().pendingTicks = 0;
  KitRefusalTone();
}

extern "C" void KitOnTick() { AtSafeMoment(InDosAtTick); }

extern "C" void KitOnIdle() { AtSafeMoment(InDosAtIdle); }

// AX = 5453h. BX 0: is the identifier at ES:DI resident (AX FFFFh, CX its
// copy) else CX the highest copy seen; 1: unload copy CX; 2: status of
// copy CX in AX.
extern "C" void KitOnMultiplex(KitFrame* f) {
  State& k = Kit();
  KitChain2F = 1;
  const std::uint16_t ask = std::uint16_t(f->ebx);
  const std::uint16_t copy = std::uint16_t(f->ecx);
  if (ask == AskResident) {
    bool same = true;
    for (unsigned i = 0; i < sizeof k.identifier; ++i)
      same = same && FarByte(f->es, std::uint16_t(f->edi + i)) == std::uint8_t(k.identifier[i]);
    if (same) {
      f->eax = (f->eax & 0xFFFF0000u) | 0xFFFF;
      f->ecx = (f->ecx & 0xFFFF0000u) | k.copyNumber;
      KitChain2F = 0;
    } else if (copy < k.copyNumber) {
      f->ecx = (f->ecx & 0xFFFF0000u) | k.copyNumber;
    }
    return;
  }
  if (copy != k.copyNumber) return;
  KitChain2F = 0;
  if (ask == AskUnload) {
    KitLive = 0;
    KitPending = 0;
    k.unloadRequested = true;
    f->eax = (f->eax & 0xFFFF0000u) | 1;
  } else if (ask == AskStatus) {
    const std::uint16_t status = std::uint16_t((KitPending ? StatusPending : 0) | (KitActive ? StatusActive : 0) |
                                               (k.unloadRequested ? StatusUnloading : 0));
    f->eax = (f->eax & 0xFFFF0000u) | status;
  } else {
    KitChain2F = 1;
  }
}
