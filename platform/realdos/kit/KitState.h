#pragma once
// The kit's state, one record for the C++ side and the names the interrupt
// entries (KitEntries.S) reach directly.
#include <cstdint>

#include "platform/tsr/Kit.h"

extern "C" {
// Far pointers (offset low, segment high) of the vectors we took over.
extern std::uint32_t KitOld08, KitOld09, KitOld13, KitOld15, KitOld28, KitOld2F;
// Our entries, for the vector checks.
void KitInt08();
void KitInt09();
void KitInt13();
void KitInt15();
void KitInt28();
void KitInt2F();
void KitIgnore();        // INT 1Bh, 23h: Ctrl-Break and Ctrl-C ignored
void KitFailCritical();  // INT 24h: the DOS call fails
// Written by the keyboard entries, read by the tick and idle handlers.
extern volatile std::uint8_t KitLive;     // the hot key may activate
extern volatile std::uint8_t KitPending;  // the hot key came, no activation yet
extern volatile std::uint8_t KitActive;   // the pop-up routine runs
extern volatile std::uint8_t KitDiskBusy; // inside INT 13h
extern std::uint8_t KitHotScan, KitHotShift;
extern volatile std::uint8_t KitChain2F;  // the multiplex handler passes the call on

// The registers an entry saved, as KitEntries.S pushes them.
struct KitFrame {
  std::uint16_t gs, fs, es, ds;
  std::uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
};

// Called by the entries on their own stacks, with DS = ES = SS = ours.
void KitOnTick();
void KitOnIdle();
void KitOnMultiplex(KitFrame* frame);
// Top of the pop-up's stack, on which the entries run their C++.
extern std::uint32_t KitStack;
}

namespace realdos::kit {

inline constexpr std::uint16_t Multiplex = 0x5453;
// BX of a multiplex call.
inline constexpr std::uint16_t AskResident = 0, AskUnload = 1, AskStatus = 2;
// AX of the status answer.
inline constexpr std::uint16_t StatusPending = 1, StatusActive = 2, StatusUnloading = 4;

inline constexpr unsigned SlotCount = 6;

// What the pop-up's stack holds where it was never used: KitInstall fills
// it so, before the entries that run there are hooked; a test reads how
// deep it went from the resident copy (tests/realdos/programs/StackScan.h).
inline constexpr std::uint8_t StackMark = 0xA5;

struct State {
  char identifier[8];
  std::uint16_t copyNumber;
  std::uint16_t flags;
  bool installed;
  bool unloadRequested;
  bool keyIntercept;  // the BIOS calls INT 15h AH=4Fh: INT 09h is left alone
  std::uint16_t pendingTicks;  // ticks left for a safe moment
  std::uint16_t inDosSeg, inDosOff;  // InDOS
  std::uint16_t criticalOff;         // the critical-error flag, beside InDOS
  KitRoutine slots[SlotCount];
  KitNoticeRoutine notice;
};
State& Kit();

// Vector table access with interrupts off.
std::uint32_t GetVector(std::uint8_t n);
void SetVector(std::uint8_t n, std::uint32_t farPtr);
std::uint32_t FarPointerTo(void (*entry)());

bool DosIsFree(std::uint8_t inDosAllowed);
// What the slots hold until they are set.
void NoRoutine();
void NoNotice(bool);
// The vectors the kit takes over: INT 09h only where the BIOS does not
// call the keyboard intercept (Hooked).
struct Hook {
  std::uint8_t vector;
  std::uint32_t* old;
  void (*entry)();
};
inline constexpr unsigned HookCount = 6;
extern const Hook Hooks[HookCount];
bool Hooked(const Hook& h);
void Activate();
// Restores the vectors and frees the copy's memory when every vector is
// still ours; false when another program has taken one over.
bool TryRemove();
void HotKeyTimedOut();

}  // namespace realdos::kit
