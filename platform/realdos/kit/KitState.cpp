#include "platform/realdos/kit/KitState.h"

#include "platform/pc/Ports.h"
#include "platform/realdos/runtime/Intr.h"

extern "C" {
std::uint32_t KitOld08, KitOld09, KitOld13, KitOld15, KitOld28, KitOld2F;
volatile std::uint8_t KitLive, KitPending, KitActive, KitDiskBusy, KitChain2F;
std::uint8_t KitHotScan, KitHotShift;
}

namespace realdos::kit {

namespace {
State state;
}  // namespace

State& Kit() { return state; }

namespace {

std::uint32_t SaveFlagsCli() {
  std::uint32_t flags;
  asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
  return flags;
}

void RestoreFlags(std::uint32_t flags) {
  // Brings back the caller's interrupt flag instead of a plain sti, so a caller that had
  // interrupts off keeps them off.
  asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
}

}  // namespace

std::uint32_t GetVector(std::uint8_t n) {
  const std::uint32_t flags = SaveFlagsCli();
  // Four bytes per vector, offset first: 21h has its offset at 0:0084h and its segment at 0:0086h.
  const std::uint32_t v = std::uint32_t(FarWord(0, std::uint16_t(n * 4 + 2))) << 16 | FarWord(0, std::uint16_t(n * 4));
  RestoreFlags(flags);
  return v;
}

void SetVector(std::uint8_t n, std::uint32_t farPtr) {
  // An interrupt between the two writes could jump through a new offset with the old segment.
  const std::uint32_t flags = SaveFlagsCli();
  SetFarWord(0, std::uint16_t(n * 4), std::uint16_t(farPtr));
  SetFarWord(0, std::uint16_t(n * 4 + 2), std::uint16_t(farPtr >> 16));
  RestoreFlags(flags);
}

std::uint32_t FarPointerTo(void (*entry)()) {
  return std::uint32_t(OwnSegment()) << 16 | std::uint16_t(reinterpret_cast<std::uintptr_t>(entry));
}

namespace {

constexpr std::uint16_t PicCommand = 0x20;     // the master 8259
constexpr std::uint8_t ReadInService = 0x0B;   // OCW3: reads give the ISR
constexpr std::uint8_t ReadRequests = 0x0A;    // OCW3: reads give the IRR
constexpr std::uint8_t ClockIrq = 0x01;

// No other hardware interrupt's handler is under way below us. A clock
// tick may come inside the keyboard's handler (BIOSes let interrupts in
// there), and a pop-up opened then gets no key until it ends: the 8259
// holds the keyboard back until that handler's end of interrupt. The
// tick's own bit does not count (a handler chained above us may end it
// later); a slave's interrupt shows as IRQ 2. The entries run with
// interrupts off, so nothing comes between the port accesses, and the
// 8259 is left giving its requests on a read, as the BIOS sets it.
bool NoInterruptInService() {
  pc::OutPort(PicCommand, ReadInService);
  const std::uint8_t inService = pc::InPort(PicCommand);
  pc::OutPort(PicCommand, ReadRequests);
  return (inService & ~ClockIrq) == 0;
}

}  // namespace

// InDOS may be up to inDosAllowed (1 inside DOS's own idle call); the
// critical-error flag clear; no BIOS disk call and no other interrupt's
// handler under way.
bool DosIsFree(std::uint8_t inDosAllowed) {
  const State& k = Kit();
  return FarByte(k.inDosSeg, k.inDosOff) <= inDosAllowed &&
         FarByte(k.inDosSeg, k.criticalOff) == 0 && KitDiskBusy == 0 && NoInterruptInService();
}

}  // namespace realdos::kit
