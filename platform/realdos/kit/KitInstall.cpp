// The kit's start-up operations: its reset, the resident check, the
// routine slots and stacks, and the installation. They run before the
// program is resident and belong to the start-up part that it gives back.
#include "platform/realdos/dos/Dos.h"
#include "platform/realdos/kit/KitState.h"
#include "platform/tsr/Kit.h"

using namespace realdos;
using namespace realdos::kit;

// The end of what a resident program keeps, the end of the zeroed data
// (where the stack begins) and the top of the stack (Com.ld).
extern "C" char __resident_end[], end[], __stack_top[];

namespace {

constexpr std::uint16_t ParagraphBytes = 16;
constexpr std::uint16_t EnvironmentOffset = 0x2C;  // in the PSP

// INT 15h AH=C0h: feature byte 1 (offset 5 of the table), bit 4 says that
// INT 09h calls INT 15h AH=4Fh.
bool BiosCallsIntercept() {
  IntRegs r;
  r.eax = 0xC000;
  Intr(0x15, r);
  if ((r.flags & CarryFlag) || Hi(r.eax) != 0) return false;
  return (FarByte(r.es, std::uint16_t(r.ebx + 5)) & 0x10) != 0;
}

// Every vector the kit takes, its old value kept first.
void TakeVectors() {
  for (const Hook& h : Hooks)
    if (Hooked(h)) *h.old = GetVector(h.vector);
  for (const Hook& h : Hooks)
    if (Hooked(h)) SetVector(h.vector, FarPointerTo(h.entry));
}

// The environment is the start-up's alone: given back as the program goes
// resident (the removal then frees the program's own block only).
void GiveBackEnvironment() {
  const std::uint16_t psp = OwnSegment();
  IntRegs r;
  r.eax = 0x4900;
  r.es = FarWord(psp, EnvironmentOffset);
  if (r.es != 0 && Dos(r)) SetFarWord(psp, EnvironmentOffset, 0);
}

// Marks what lies below the stack in use, down to the zeroed data: the
// whole of the pop-up's stack, since the start-up runs on a stack of its
// own above it (and on its one stack, what that stack has not reached).
void MarkStack() {
  std::uint16_t sp;
  asm volatile("movw %%sp, %0" : "=r"(sp));
  const std::uintptr_t top = reinterpret_cast<std::uintptr_t>(__stack_top);
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(end);
  const std::uintptr_t to = sp < top ? sp : top;
  for (std::uintptr_t p = from; p < to; ++p) *reinterpret_cast<volatile std::uint8_t*>(p) = StackMark;
}

bool DosVersionAtLeast3() {
  IntRegs r;
  r.eax = 0x3000;
  Dos(r);
  return (r.eax & 0xFF) >= 3;
}

}  // namespace

void KitStartup() {
  State& k = Kit();
  k = State{};
  for (KitRoutine& slot : k.slots) slot = NoRoutine;
  k.notice = NoNotice;
  KitLive = 0;
  KitPending = 0;
  KitActive = 0;
  KitDiskBusy = 0;
  IntRegs r;
  r.eax = 0x3400;  // InDOS at ES:BX
  Dos(r);
  k.inDosSeg = r.es;
  k.inDosOff = std::uint16_t(r.ebx);
  // DOS 3.1 and later keep the critical-error flag just before InDOS, 3.0 just after
  IntRegs v;
  v.eax = 0x3000;
  Dos(v);
  const bool dos30 = (v.eax & 0xFFFF) == 0x0003;  // AL 3, AH 0
  k.criticalOff = std::uint16_t(dos30 ? k.inDosOff + 1 : k.inDosOff - 1);
}

// Every resident copy answers for itself and passes the call on, keeping
// in CX the highest copy number it has seen.
std::int16_t KitCheckResident(const char identifier[8], std::uint16_t& copyNumber) {
  State& k = Kit();
  for (unsigned i = 0; i < sizeof k.identifier; ++i) k.identifier[i] = identifier[i];
  IntRegs r;
  r.eax = Multiplex;
  r.ebx = AskResident;
  r.ecx = 0;
  r.edi = std::uint32_t(reinterpret_cast<std::uintptr_t>(k.identifier));
  Intr(0x2F, r);
  if ((r.eax & 0xFFFF) == 0xFFFF) {
    copyNumber = std::uint16_t(r.ecx);
    return -1;
  }
  copyNumber = k.copyNumber = std::uint16_t(r.ecx + 1);
  return 0;
}

std::uint16_t KitSetRoutine(KitRoutine routine, std::uint16_t code) {
  if (code >= SlotCount || routine == nullptr) return 0;
  Kit().slots[code] = routine;
  return 1;
}

std::uint16_t KitSetNoticeRoutine(KitNoticeRoutine routine, std::uint16_t code) {
  if (code != KitSlotNotice || routine == nullptr) return 0;
  Kit().notice = routine;
  return 1;
}

// A nil pop-up stack: the program's own stack, whole. The start-up runs
// on a stack of its own (Com.ld), so nothing of the program is on this one
// once the entries that run there too (KitEntries.S) are hooked.
void KitSetStacks(void* popupStack, void*) {
  KitStack = std::uint32_t(reinterpret_cast<std::uintptr_t>(popupStack ? popupStack : __stack_top));
}

std::int16_t KitInstall(std::uint16_t hotKeyScan, std::uint16_t shiftMask, std::uint16_t flags,
                        std::uint16_t paragraphs) {
  State& k = Kit();
  const std::uint32_t kept = std::uint32_t(reinterpret_cast<std::uintptr_t>(__resident_end));
  if (k.copyNumber == 0 || !DosVersionAtLeast3() || std::uint32_t(paragraphs) * ParagraphBytes < kept)
    return -1;
  KitHotScan = std::uint8_t(hotKeyScan);
  KitHotShift = std::uint8_t(shiftMask & 0x0F);
  k.flags = flags;
  k.keyIntercept = BiosCallsIntercept();
  MarkStack();
  TakeVectors();
  k.installed = true;
  KitLive = 1;
  k.notice(false);
  GiveBackEnvironment();
  IntRegs r;
  r.eax = 0x3100;  // stay resident, exit code 0
  r.edx = paragraphs;
  Dos(r);
  return -1;  // DOS refused
}
