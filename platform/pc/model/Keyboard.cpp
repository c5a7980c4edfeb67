/*
 * Runs the BIOS key ring on the words of the BIOS data area, so programs that read segment 0040
 * directly see the same keys as int 16h. KeyboardPush stores at the tail; reads and peeks share
 * TakeKey, which works at the head. Head equal to tail means empty. Only the count of starved
 * reads lives outside that memory.
 */
#include "platform/pc/Keyboard.h"

#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Memory.h"

namespace pc {
namespace {

unsigned starvedReads = 0;

// Ring bounds as the BIOS keeps them; a damaged data area falls back to the
// standard ring so that no access leaves segment 0040's buffer.
void RingBounds(std::uint16_t& start, std::uint16_t& end) {
  start = BdaWord(BdaKbdStart);
  end = BdaWord(BdaKbdEnd);
  // At least two slots are needed, since one always stays free. An all-zero data area fails the
  // first test and gives 001E to 003E.
  if (start < BdaKbdBuffer || end > 0x0100 || end <= start + 2 || (end - start) % 2) {
    start = BdaKbdBuffer;
    end = BdaKbdBufferEnd;
  }
}

std::uint16_t Next(std::uint16_t at, std::uint16_t start, std::uint16_t end) {
  at = static_cast<std::uint16_t>(at + 2);
  return at >= end ? start : at;
}

bool RingEmpty() { return BdaWord(BdaKbdHead) == BdaWord(BdaKbdTail); }

bool TakeKey(std::uint8_t& ch, std::uint8_t& scan, bool remove) {
  if (RingEmpty()) return false;
  std::uint16_t start, end;
  RingBounds(start, end);
  std::uint16_t head = BdaWord(BdaKbdHead);
  if (head < start || head >= end) head = start;
  std::uint16_t key = BdaWord(head);
  ch = static_cast<std::uint8_t>(key);
  scan = static_cast<std::uint8_t>(key >> 8);
  if (remove) SetBdaWord(BdaKbdHead, Next(head, start, end));
  return true;
}

void ServiceRead(Regs& r) {
  KeyboardRead(r.al, r.ah);
}

void ServicePeek(Regs& r) {
  r.zero = !KeyboardPeek(r.al, r.ah);
}

void ServiceShift(Regs& r) { r.al = KeyboardShiftState(); }

struct Service {
  std::uint8_t ah;
  void (*run)(Regs&);
};
constexpr Service services[] = {
    {0x00, ServiceRead}, {0x01, ServicePeek}, {0x02, ServiceShift},
    {0x10, ServiceRead}, {0x11, ServicePeek}, {0x12, ServiceShift},
};

}  // namespace

void Int16(Regs& r) {
  for (const Service& s : services)
    if (s.ah == r.ah) return s.run(r);
}

bool KeyboardPush(std::uint8_t ch, std::uint8_t scan) {
  std::uint16_t start, end;
  RingBounds(start, end);
  std::uint16_t tail = BdaWord(BdaKbdTail);
  if (tail < start || tail >= end) tail = start;
  std::uint16_t next = Next(tail, start, end);
  // Filling the last slot would make tail equal head, which means empty; so 16 slots hold 15 keys.
  if (next == BdaWord(BdaKbdHead)) return false;  // full: the BIOS beeps and drops it
  SetBdaWord(tail, Word(scan, ch));
  SetBdaWord(BdaKbdTail, next);
  return true;
}

void KeyboardRead(std::uint8_t& ch, std::uint8_t& scan) {
  if (RingEmpty()) {
    const PcHooks& h = GetPcHooks();
    // The hook's result is not used: TakeKey looks at the ring again, so a hook that returns true
    // without pushing still ends as a starved read.
    if (h.nextKey) h.nextKey(h.ctx);
  }
  if (!TakeKey(ch, scan, true)) {
    ch = scan = 0;
    ++starvedReads;
  }
}

bool KeyboardPeek(std::uint8_t& ch, std::uint8_t& scan) { return TakeKey(ch, scan, false); }

std::uint8_t KeyboardPending() {
  std::uint16_t start, end;
  RingBounds(start, end);
  int n = (BdaWord(BdaKbdTail) - BdaWord(BdaKbdHead)) / 2;
  // The tail has wrapped below the head: head 003C and tail 0020 give -14, plus 16 slots makes 2
  // keys.
  if (n < 0) n += (end - start) / 2;
  return static_cast<std::uint8_t>(n);
}

void KeyboardClear() {
  std::uint16_t start, end;
  RingBounds(start, end);
  SetBdaWord(BdaKbdStart, start);
  SetBdaWord(BdaKbdEnd, end);
  SetBdaWord(BdaKbdHead, start);
  SetBdaWord(BdaKbdTail, start);
}

unsigned KeyboardStarvedReads() { return starvedReads; }

std::uint8_t KeyboardShiftState() { return BdaByte(BdaShiftFlags); }
void KeyboardSetShiftState(std::uint8_t flags) { SetBdaByte(BdaShiftFlags, flags); }

void ResetKeyboard() {
  starvedReads = 0;
  // The bounds must be set before KeyboardClear, which keeps any valid bounds it finds and empties
  // the ring at their start.
  SetBdaWord(BdaKbdStart, BdaKbdBuffer);
  SetBdaWord(BdaKbdEnd, BdaKbdBufferEnd);
  KeyboardClear();
  SetBdaByte(BdaShiftFlags, 0);
  SetBdaByte(BdaShiftFlags2, 0);
}

}  // namespace pc
