#pragma once
// The simulated kit's resident side: keys arriving at the keyboard, the hot
// key, the safe moment at which the pop-up routine runs, and the removal
// after an unload request. Keys come from a script that the test loads; the
// pop-up reads them through the PC's keyboard, the hot key never reaches it.
//
//   SimKeysLoad("{HotKey}{Down}{Enter}Board{Enter}{Esc}");
//   SimKitRun();   // every key of the script, activations as they come
//
// Script notation: a character stands for itself (with its US scan code);
// {Name} is a named key: Enter Esc Bs Tab Del Home End Left Right Up Down
// F1..F10 AltX CtrlX CtrlZ HotKey; {#n} the character with decimal code n;
// {x:n} the extended key with decimal scan code n; {{ and }} stand for the
// braces themselves.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct SimKey {
  std::uint8_t ch;
  std::uint8_t scan;
  std::uint8_t shift;  // the shift state (0040:0017) while the key goes down
};

inline constexpr std::uint8_t SimShiftRight = 0x01;
inline constexpr std::uint8_t SimShiftLeft = 0x02;
inline constexpr std::uint8_t SimShiftCtrl = 0x04;
inline constexpr std::uint8_t SimShiftAlt = 0x08;

// Replaces the script. False (script emptied) on a notation error.
bool SimKeysLoad(std::string_view script);
// Adds one key at the end of the script.
void SimKeysAdd(SimKey key);
std::size_t SimKeysLeft();
// Connects the PC's keyboard to the script: a read from the empty ring takes
// the next key of the script. SimKitRun does this itself; a test that calls
// the pop-up's routines directly calls it first (after ResetPc).
void SimKeysConnect();
// Called just before the key with this script index goes down for a reader
// that waits (not for keys fed by SimKitRun between activations).
using SimKeyObserver = void (*)(std::size_t index, void* ctx);
void SimKeysObserve(SimKeyObserver observer, void* ctx);
// Keys the pop-up asked for after the script had run out. Each was answered
// with Esc so that a wrong test ends; after 200 of them the run aborts.
unsigned SimKeysStarved();

// One key goes down now, through the kit's keyboard hook while a copy is
// resident: the hot key (its scan code with exactly the installed shift
// state, Ctrl and left Shift) is taken away and an activation becomes
// pending, unless one is running or the hot key is dead; any other key, and
// every key with nothing resident, goes into the keyboard ring.
void SimKitKeyDown(SimKey key);

// The kit's clock tick: a pending activation runs the pop-up routine (or,
// with no safe moment, is dropped with the refusal tone); after an
// activation in which the unload was requested, the copy is removed.
void SimKitSafeMoment();

// Feeds the whole script: each key goes down, then a safe moment follows.
// Inside an activation the pop-up takes its keys from the script.
void SimKitRun();

// With none set, a pending activation finds no safe moment.
void SimKitSetNoSafeMoment(bool none);

bool SimKitActive();
bool SimKitPending();
int SimKitActivations();       // pop-up routine calls
int SimKitDroppedActivations();  // no safe moment
int SimKitIgnoredHotKeys();    // hot key while active or dead
int SimKitRemovals();          // removals with the notice

// Script, switches and counters back to the start; the keyboard hook is
// installed again on the next run (ResetPc clears the PC's hooks).
void SimActivationReset();
