#pragma once
// The simulated TSR kit: the Kit* operations of platform/tsr/Kit.h in
// process, for the tests. It records what the program asked of it and lets
// the test set what the kit answers. Nothing here touches the host.
//
// Control API (everything starts from SimKitReset()):
//   resident copies  SimKitAddResident / SimKitIsResident / SimKitResidentCount
//   copy numbers     SimKitSetNextCopyNumber (the number a new copy gets)
//   installation     SimKitSetInstallFails, SimKitInstallCalls, SimKitInstallArgs
//   routine slots    SimKitRoutineIn, SimKitNoticeIn, SimKitStacks
//   refusal tone     SimKitRefusalTones
//   unload           SimKitUnloadRequests, SimKitLastUnloadCopy, SimKitHotKeyLive,
//                    SimKitSetVectorsTakenOver, SimKitRemove
#include <cstdint>

#include "platform/tsr/Kit.h"

// Back to a machine with no resident copy, empty slots and default switches;
// also runs as if KitStartup had not been called yet.
void SimKitReset();

// A copy installed through the kit with this 8-character identifier is
// resident under copyNumber (at most 8 copies are kept).
void SimKitAddResident(const char identifier[8], std::uint16_t copyNumber);
bool SimKitIsResident(const char identifier[8]);
int SimKitResidentCount();

// The copy number KitCheckResident gives a copy that is not yet resident.
// Starts at 1 and moves on by one with every successful installation.
void SimKitSetNextCopyNumber(std::uint16_t copyNumber);

// KitCheckResident calls so far, and whether KitStartup has run.
int SimKitCheckCalls();
bool SimKitStarted();

// With fails set, KitInstall returns -1 and makes nothing resident.
void SimKitSetInstallFails(bool fails);

struct SimKitInstallRecord {
  std::uint16_t hotKeyScan;
  std::uint16_t shiftMask;
  std::uint16_t flags;
  std::uint16_t paragraphs;
};
int SimKitInstallCalls();
SimKitInstallRecord SimKitInstallArgs();  // of the latest call

// What a slot holds: the stored routine, or nullptr while it still holds
// the kit's routine that does nothing. Codes outside 0..5 give nullptr.
KitRoutine SimKitRoutineIn(std::uint16_t code);
KitNoticeRoutine SimKitNoticeIn(std::uint16_t code);

struct SimKitStackRecord {
  bool set;
  void* popupStack;
  void* backgroundStack;
};
SimKitStackRecord SimKitStacks();

// Number of refusal tones sounded.
int SimKitRefusalTones();

// Installed through the kit and not removed since: the kit watches the keyboard.
bool SimKitInstalled();
// Installed through the kit and the hot key not yet killed by an unload.
bool SimKitHotKeyLive();
int SimKitUnloadRequests();
std::uint16_t SimKitLastUnloadCopy();

// Another program holds one of the kit's vectors: a removal does nothing.
void SimKitSetVectorsTakenOver(bool taken);

// The kit's safe moment after an unload request: when the vectors are free,
// forgets the installed copy and calls the notice routine with removed true.
// Returns whether the copy was removed.
bool SimKitRemove();
