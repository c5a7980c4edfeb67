#pragma once
// The BIOS keyboard: the ring of (character, scan code) words in the BIOS
// data area (0040:001E, head 001A, tail 001C, 15 keys), the shift state at
// 0040:0017 and the int 16h services. Extended keys are (0, scan code).
#include <cstdint>

#include "platform/pc/Regs.h"

namespace pc {

// AH=00h/10h read (waits), 01h/11h peek (ZF set when empty), 02h/12h shift
// state in AL.
void Int16(Regs& r);

// Puts a key at the tail; false (key dropped) when the ring is full.
bool KeyboardPush(std::uint8_t ch, std::uint8_t scan);
// Waits for a key: when the ring is empty the key hook (Hooks.h) is asked
// to push one. If it does not (no hook, or it returns false), the read gives
// (0, 0) and counts a starved read.
void KeyboardRead(std::uint8_t& ch, std::uint8_t& scan);
// Looks at the next key without taking it; false when the ring is empty.
bool KeyboardPeek(std::uint8_t& ch, std::uint8_t& scan);
std::uint8_t KeyboardPending();
void KeyboardClear();
unsigned KeyboardStarvedReads();
// Empty ring, no shift keys held, counters to zero.
void ResetKeyboard();

std::uint8_t KeyboardShiftState();
void KeyboardSetShiftState(std::uint8_t flags);

}  // namespace pc
