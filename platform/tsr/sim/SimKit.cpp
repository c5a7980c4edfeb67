// The simulated kit's state and the Kit* operations over it.
#include "platform/tsr/sim/SimKit.h"

#include <cstring>

namespace {

// Stands in for the resident kit in memory: the Kit* calls change one shared state, and the
// SimKit* functions let a test prepare and inspect it. The usual order is KitStartup, the
// routines, KitCheckResident, then KitInstall, which enters the identifier kept by the check in
// the resident table. KitRequestUnload only kills the hot key; SimKitRemove later takes the copy
// out and calls the notice routine.
constexpr int SlotCount = 6;
constexpr int MaxResident = 8;

struct ResidentCopy {
  // Eight raw bytes compared with memcmp: no terminator is needed, and padding counts.
  char identifier[8];
  std::uint16_t copyNumber;
};

// The whole kit, in one place.
struct SimKitState {
  bool started = false;
  KitRoutine routine[SlotCount] = {};
  KitNoticeRoutine notice[SlotCount] = {};
  ResidentCopy resident[MaxResident] = {};
  int residentCount = 0;
  // Set by KitCheckResident when nothing matches; KitInstall and SimKitRemove work with it, so the
  // check must come before the installation.
  char keptIdentifier[8] = {};
  // The check shows this number without using it up; only a successful installation advances it.
  // From 1, the check reports 1, the copy installed gets 1 and the next would be 2.
  std::uint16_t nextCopyNumber = 1;
  int checkCalls = 0;
  bool installFails = false;
  int installCalls = 0;
  SimKitInstallRecord installArgs = {};
  SimKitStackRecord stacks = {};
  int refusalTones = 0;
  bool installed = false;
  std::uint16_t installedCopy = 0;
  bool hotKeyLive = false;
  int unloadRequests = 0;
  std::uint16_t lastUnloadCopy = 0;
  bool vectorsTakenOver = false;
};

SimKitState Kit;

int FindResident(const char identifier[8]) {
  for (int i = 0; i < Kit.residentCount; ++i)
    if (std::memcmp(Kit.resident[i].identifier, identifier, 8) == 0) return i;
  return -1;
}

void ForgetResident(int i) {
  // Closes the gap and keeps the order. The index must be one that FindResident found.
  for (int j = i + 1; j < Kit.residentCount; ++j) Kit.resident[j - 1] = Kit.resident[j];
  --Kit.residentCount;
}

bool ValidSlot(std::uint16_t code) { return code < SlotCount; }

}  // namespace

void SimKitReset() { Kit = SimKitState{}; }

void SimKitAddResident(const char identifier[8], std::uint16_t copyNumber) {
  // With eight entries in the table a further copy is not recorded.
  if (Kit.residentCount == MaxResident) return;
  ResidentCopy& copy = Kit.resident[Kit.residentCount++];
  std::memcpy(copy.identifier, identifier, 8);
  copy.copyNumber = copyNumber;
}

bool SimKitIsResident(const char identifier[8]) { return FindResident(identifier) >= 0; }
int SimKitResidentCount() { return Kit.residentCount; }
void SimKitSetNextCopyNumber(std::uint16_t copyNumber) { Kit.nextCopyNumber = copyNumber; }
int SimKitCheckCalls() { return Kit.checkCalls; }
bool SimKitStarted() { return Kit.started; }
void SimKitSetInstallFails(bool fails) { Kit.installFails = fails; }
int SimKitInstallCalls() { return Kit.installCalls; }
SimKitInstallRecord SimKitInstallArgs() { return Kit.installArgs; }

KitRoutine SimKitRoutineIn(std::uint16_t code) {
  return ValidSlot(code) ? Kit.routine[code] : nullptr;
}

KitNoticeRoutine SimKitNoticeIn(std::uint16_t code) {
  return ValidSlot(code) ? Kit.notice[code] : nullptr;
}

SimKitStackRecord SimKitStacks() { return Kit.stacks; }
int SimKitRefusalTones() { return Kit.refusalTones; }
bool SimKitInstalled() { return Kit.installed; }
bool SimKitHotKeyLive() { return Kit.hotKeyLive; }
int SimKitUnloadRequests() { return Kit.unloadRequests; }
std::uint16_t SimKitLastUnloadCopy() { return Kit.lastUnloadCopy; }
void SimKitSetVectorsTakenOver(bool taken) { Kit.vectorsTakenOver = taken; }

bool SimKitRemove() {
  // The hot key must be dead first, which KitRequestUnload sees to. Refused removals change
  // nothing and give no notice.
  if (!Kit.installed || Kit.hotKeyLive || Kit.vectorsTakenOver) return false;
  int i = FindResident(Kit.keptIdentifier);
  // The entry can be absent: KitInstall succeeds even when the table had no room for it.
  if (i >= 0) ForgetResident(i);
  Kit.installed = false;
  // Called last, so the routine already sees the kit as not installed; true means removal, false
  // installation.
  if (KitNoticeRoutine notice = Kit.notice[KitSlotNotice]) notice(true);
  return true;
}

// --- the kit's operations -------------------------------------------------

void KitStartup() {
  // Empty slots stand for the routine that does nothing.
  for (int i = 0; i < SlotCount; ++i) {
    Kit.routine[i] = nullptr;
    Kit.notice[i] = nullptr;
  }
  // Only the slots are emptied: residents, counters and the test's switches set before startup
  // stay in force until SimKitReset.
  Kit.started = true;
}

std::int16_t KitCheckResident(const char identifier[8], std::uint16_t& copyNumber) {
  ++Kit.checkCalls;
  int i = FindResident(identifier);
  if (i >= 0) {
    // The number of the copy found; the kept identifier is left alone on this path.
    copyNumber = Kit.resident[i].copyNumber;
    return -1;
  }
  std::memcpy(Kit.keptIdentifier, identifier, 8);
  copyNumber = Kit.nextCopyNumber;
  return 0;
}

std::uint16_t KitSetRoutine(KitRoutine routine, std::uint16_t code) {
  if (!ValidSlot(code)) return 0;
  Kit.routine[code] = routine;
  // A slot holds one kind of routine: setting either kind clears the other, so a plain routine in
  // the notice slot means no notice is given.
  Kit.notice[code] = nullptr;
  return 1;
}

std::uint16_t KitSetNoticeRoutine(KitNoticeRoutine routine, std::uint16_t code) {
  if (!ValidSlot(code)) return 0;
  Kit.notice[code] = routine;
  Kit.routine[code] = nullptr;
  return 1;
}

void KitSetStacks(void* popupStack, void* backgroundStack) {
  Kit.stacks = SimKitStackRecord{true, popupStack, backgroundStack};
}

std::int16_t KitInstall(std::uint16_t hotKeyScan, std::uint16_t shiftMask,
                        std::uint16_t flags, std::uint16_t paragraphs) {
  ++Kit.installCalls;
  // Recorded before the refusals below, so a test can read the arguments of a failed installation
  // too. They alone therefore do not show that a copy is resident.
  Kit.installArgs = SimKitInstallRecord{hotKeyScan, shiftMask, flags, paragraphs};
  if (Kit.installFails || Kit.installed) return -1;
  Kit.installed = true;
  Kit.installedCopy = Kit.nextCopyNumber++;
  Kit.hotKeyLive = true;
  SimKitAddResident(Kit.keptIdentifier, Kit.installedCopy);
  if (KitNoticeRoutine notice = Kit.notice[KitSlotNotice]) notice(false);
  // Resident from here on; the test drives the copy after the call returns.
  return 0;
}

void KitRefusalTone() { ++Kit.refusalTones; }

std::uint8_t KitExitCode() { return 0; }

KitHelp KitHelpPage() { return {nullptr, 0}; }

KitWhy KitInstallFailure() { return {}; }

std::uint16_t KitRequestUnload(std::uint16_t copyNumber) {
  ++Kit.unloadRequests;
  Kit.lastUnloadCopy = copyNumber;
  // The copy stays installed for now; a dead hot key starts no further activation and lets
  // SimKitRemove go ahead.
  Kit.hotKeyLive = false;
  return 1;
}
