#include "platform/realdos/kit/KitState.h"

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
  asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
}

}  // namespace

std::uint32_t GetVector(std::uint8_t n) {
  const std::uint32_t flags = SaveFlagsCli();
  const std::uint32_t v = std::uint32_t(FarWord(0, std::uint16_t(n * 4 + 2))) << 16 | FarWord(0, std::uint16_t(n * 4));
  RestoreFlags(flags);
  return v;
}

void SetVector(std::uint8_t n, std::uint32_t farPtr) {
  const std::uint32_t flags = SaveFlagsCli();
  SetFarWord(0, std::uint16_t(n * 4), std::uint16_t(farPtr));
  SetFarWord(0, std::uint16_t(n * 4 + 2), std::uint16_t(farPtr >> 16));
  RestoreFlags(flags);
}

std::uint32_t FarPointerTo(void (*entry)()) {
  return std::uint32_t(OwnSegment()) << 16 | std::uint16_t(reinterpret_cast<std::uintptr_t>(entry));
}

// InDOS may be up to inDosAllowed (1 inside DOS's own idle call); the
// critical-error flag clear; no BIOS disk call under way.
bool DosIsFree(std::uint8_t inDosAllowed) {
  const State& k = Kit();
  return FarByte(k.inDosSeg, k.inDosOff) <= inDosAllowed &&
         FarByte(k.inDosSeg, k.criticalOff) == 0 && KitDiskBusy == 0;
}

}  // namespace realdos::kit
