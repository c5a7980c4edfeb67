// The simulated kit's resident side over the PC model's keyboard.
#include "platform/tsr/sim/SimActivation.h"

#include <cstdio>
#include <cstdlib>

#include "platform/pc/BiosData.h"
#include "platform/pc/model/Hooks.h"
#include "platform/pc/Keyboard.h"
#include "platform/tsr/sim/SimKit.h"

namespace {

// Feeds scripted keys to the PC model's keyboard and turns the hot key into calls of the pop-up
// routine. SimKeysLoad turns text into a key array; SimKitRun sends each key through
// SimKitKeyDown, then gives SimKitSafeMoment the chance to run a pending activation. A pop-up that
// finds the ring empty comes back through NextKey, which takes keys from the same position, so the
// outer loop goes on where the pop-up stopped reading. SimKeysConnect must have put NextKey in the
// hooks before such a read. All of it shares the one state Sim.
constexpr std::size_t ScriptMax = 1024;
constexpr unsigned StarvedMax = 200;
constexpr std::uint8_t HotShiftBits = 0x0F;  // both Shifts, Ctrl, Alt
constexpr std::uint8_t EscScan = 0x01;

struct ActivationState {
  SimKey script[ScriptMax] = {};
  std::size_t count = 0;
  // Never above count, since SimKeysLeft subtracts the two without a check; both reading loops
  // test it before each step.
  std::size_t next = 0;
  unsigned starved = 0;
  bool noSafeMoment = false;
  bool pending = false;
  bool active = false;
  int activations = 0;
  int dropped = 0;
  int ignoredHotKeys = 0;
  int removals = 0;
  SimKeyObserver observer = nullptr;
  void* observerCtx = nullptr;
};

ActivationState Sim;

// --- script notation -------------------------------------------------------

struct NamedKey {
  std::string_view name;
  SimKey key;
};
// Names match exactly, case included. HotKey is an ordinary entry: it activates only if the
// installed scan code is 0x1E and the mask 0x06 (Ctrl and left Shift).
constexpr NamedKey NamedKeys[] = {
    {"Enter", {13, 0x1C, 0}},  {"Esc", {27, 0x01, 0}},    {"Bs", {8, 0x0E, 0}},
    {"Tab", {9, 0x0F, 0}},     {"Del", {0, 83, 0}},       {"Home", {0, 71, 0}},
    {"End", {0, 79, 0}},       {"Left", {0, 75, 0}},      {"Right", {0, 77, 0}},
    {"Up", {0, 72, 0}},        {"Down", {0, 80, 0}},      {"F1", {0, 59, 0}},
    {"F2", {0, 60, 0}},        {"F3", {0, 61, 0}},        {"F4", {0, 62, 0}},
    {"F5", {0, 63, 0}},        {"F6", {0, 64, 0}},        {"F7", {0, 65, 0}},
    {"F8", {0, 66, 0}},        {"F9", {0, 67, 0}},        {"F10", {0, 68, 0}},
    {"AltX", {0, 45, SimShiftAlt}},
    {"CtrlX", {24, 0x2D, SimShiftCtrl}},
    {"CtrlZ", {26, 0x2C, SimShiftCtrl}},
    {"HotKey", {1, 0x1E, SimShiftCtrl | SimShiftLeft}},
};

// US layout scan codes of the main keys, by lower-case character.
constexpr std::string_view ScanRow1 = "1234567890-=";   // 0x02..
constexpr std::string_view ScanRow2 = "qwertyuiop[]";   // 0x10..
constexpr std::string_view ScanRow3 = "asdfghjkl;'`";   // 0x1E..
constexpr std::string_view ScanRow4 = "\\zxcvbnm,./";   // 0x2B..

std::uint8_t ScanOf(char c) {
  if (c >= 'A' && c <= 'Z') c = char(c + 32);
  if (c == ' ') return 0x39;
  struct { std::string_view keys; std::uint8_t first; } rows[] = {
      {ScanRow1, 0x02}, {ScanRow2, 0x10}, {ScanRow3, 0x1E}, {ScanRow4, 0x2B}};
  for (const auto& r : rows) {
    // The position in the row is added to the row's first code: 's' is at index 1 of the third
    // row, so 0x1E + 1 = 0x1F.
    std::size_t i = r.keys.find(c);
    if (i != std::string_view::npos) return std::uint8_t(r.first + i);
  }
  // Characters outside the rows, such as '!' or '{', still go down, with scan code 0.
  return 0;
}

bool ParseNumber(std::string_view digits, unsigned& value) {
  // Three digits at most keep the sum below 1000, so it cannot overflow; 256 to 999 are refused at
  // the end.
  if (digits.empty() || digits.size() > 3) return false;
  value = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return false;
    value = value * 10 + unsigned(d - '0');
  }
  return value <= 255;
}

// {x:59} gives the same key as {F1}. A bad number falls through to the names, matches none of them
// and so fails.
bool ParseToken(std::string_view token, SimKey& key) {
  unsigned n = 0;
  if (token.size() > 1 && token[0] == '#' && ParseNumber(token.substr(1), n)) {
    key = SimKey{std::uint8_t(n), 0, 0};
    return true;
  }
  if (token.size() > 2 && token.substr(0, 2) == "x:" && ParseNumber(token.substr(2), n)) {
    key = SimKey{0, std::uint8_t(n), 0};
    return true;
  }
  for (const NamedKey& k : NamedKeys)
    if (k.name == token) {
      key = k.key;
      return true;
    }
  return false;
}

SimKey PlainKey(char c) {
  const bool upper = (c >= 'A' && c <= 'Z');
  return SimKey{std::uint8_t(c), ScanOf(c), std::uint8_t(upper ? SimShiftLeft : 0)};
}

// --- delivery --------------------------------------------------------------

// Only while a copy is resident: a failed installation never hooked the
// keyboard, and the removal gave the hook back.
bool IsHotKey(const SimKey& key) {
  const SimKitInstallRecord args = SimKitInstallArgs();
  // All four shift bits must agree: with mask 0x06, Ctrl, left Shift and Alt together (0x0E) are
  // not the hot key.
  return SimKitInstalled() && key.scan == args.hotKeyScan &&
         (key.shift & HotShiftBits) == args.shiftMask;
}

// The keyboard ring is empty while the pop-up waits: the next key of the
// script goes down. A hot key is taken away by the kit, so go on to the next.
bool NextKey(void*) {
  while (Sim.next < Sim.count) {
    if (Sim.observer) Sim.observer(Sim.next, Sim.observerCtx);
    // The position moves on before the key goes down, so a hot key that is taken away is not sent
    // again on the next turn.
    SimKitKeyDown(Sim.script[Sim.next++]);
    if (pc::KeyboardPending()) return true;
  }
  // Reads 1 to 200 after the end get Esc; the 201st aborts, so a pop-up that never leaves on Esc
  // cannot loop for ever.
  if (++Sim.starved > StarvedMax) {
    std::fprintf(stderr, "simulated kit: the key script ran out inside an activation\n");
    std::abort();
  }
  return pc::KeyboardPush(27, EscScan);
}


void RunActivation() {
  // Cleared before the pop-up is called, while active is set: a hot key pressed inside is then
  // counted as ignored and starts no second activation.
  Sim.pending = false;
  KitRoutine popup = SimKitRoutineIn(KitSlotPopup);
  Sim.active = true;
  ++Sim.activations;
  SimKeysConnect();
  if (popup) popup();
  Sim.active = false;
}

}  // namespace

bool SimKeysLoad(std::string_view script) {
  Sim.count = Sim.next = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    SimKey key{};
    char c = script[i];
    // Tested before the named keys, or "{{" would be read as the start of a token. A single '}'
    // outside a token is a plain character.
    if ((c == '{' || c == '}') && i + 1 < script.size() && script[i + 1] == c) {
      key = PlainKey(c);
      ++i;
    } else if (c == '{') {
      std::size_t end = script.find('}', i);
      if (end == std::string_view::npos || !ParseToken(script.substr(i + 1, end - i - 1), key)) {
        Sim.count = 0;
        return false;
      }
      // Onto the closing brace; the loop's own step then passes it. For "{Esc}" at 0, end is 4 and
      // the next character read is at 5.
      i = end;
    } else {
      key = PlainKey(c);
    }
    SimKeysAdd(key);
  }
  return true;
}

void SimKeysAdd(SimKey key) {
  if (Sim.count < ScriptMax) Sim.script[Sim.count++] = key;
}

std::size_t SimKeysLeft() { return Sim.count - Sim.next; }

void SimKeysConnect() {
  // Read, change one field, write back: the other hooks stay as they were.
  pc::PcHooks hooks = pc::GetPcHooks();
  hooks.nextKey = NextKey;
  pc::SetPcHooks(hooks);
}

void SimKeysObserve(SimKeyObserver observer, void* ctx) {
  Sim.observer = observer;
  Sim.observerCtx = ctx;
}
unsigned SimKeysStarved() { return Sim.starved; }

void SimKitKeyDown(SimKey key) {
  // Only the low four bits are replaced; the upper bits of the shift state are kept. The same four
  // are cleared at the end, as if the shift keys were let go.
  pc::KeyboardSetShiftState(std::uint8_t((pc::KeyboardShiftState() & ~HotShiftBits) | key.shift));
  if (IsHotKey(key)) {
    if (Sim.active || !SimKitHotKeyLive())
      ++Sim.ignoredHotKeys;
    else
      Sim.pending = true;
  } else {
    pc::KeyboardPush(key.ch, key.scan);
  }
  pc::KeyboardSetShiftState(std::uint8_t(pc::KeyboardShiftState() & ~HotShiftBits));
}

void SimKitSafeMoment() {
  if (Sim.active || !Sim.pending) return;
  if (Sim.noSafeMoment) {
    Sim.pending = false;
    ++Sim.dropped;
    KitRefusalTone();
    return;
  }
  // The count only grows between resets, so a request made during this activation shows as a
  // difference. The copy is removed after the pop-up has returned, not under it.
  const int unloadsBefore = SimKitUnloadRequests();
  RunActivation();
  if (SimKitUnloadRequests() != unloadsBefore && SimKitRemove()) ++Sim.removals;
}

void SimKitRun() {
  SimKeysConnect();
  while (Sim.next < Sim.count) {
    // An activation may use up many keys in the call below, so next is read afresh on each turn.
    SimKitKeyDown(Sim.script[Sim.next++]);
    SimKitSafeMoment();
  }
}

void SimKitSetNoSafeMoment(bool none) { Sim.noSafeMoment = none; }
bool SimKitActive() { return Sim.active; }
bool SimKitPending() { return Sim.pending; }
int SimKitActivations() { return Sim.activations; }
int SimKitDroppedActivations() { return Sim.dropped; }
int SimKitIgnoredHotKeys() { return Sim.ignoredHotKeys; }
int SimKitRemovals() { return Sim.removals; }

void SimActivationReset() { Sim = ActivationState{}; }
