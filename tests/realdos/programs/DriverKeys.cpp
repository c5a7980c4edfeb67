// The scripted keyboard: INT 16h reads take the queued keys in order, each
// read first snapshotting the screen; an empty queue answers Esc and says
// so in the log, so a script that is short never hangs the machine.
#include "tests/realdos/programs/Driver.h"

extern "C" {
std::uint32_t DriverOld16;
volatile std::uint8_t DriverZero;
}

namespace {

constexpr std::uint16_t QueueSize = 256;
constexpr std::uint16_t EscKey = 0x011B;
constexpr std::uint16_t HotKeyHere = 0xFFFF;
std::uint16_t queue[QueueSize];
std::uint16_t head = 0, tail = 0;

struct Named {
  std::string_view name;
  std::uint16_t key;
};

constexpr Named names[] = {
    {"ESC", 0x011B},  {"ENTER", 0x1C0D}, {"BS", 0x0E08},    {"TAB", 0x0F09},
    {"F1", 0x3B00},   {"F5", 0x3F00},    {"F6", 0x4000},    {"F10", 0x4400},
    {"UP", 0x4800},   {"DOWN", 0x5000},  {"LEFT", 0x4B00},  {"RIGHT", 0x4D00},
    {"HOME", 0x4700}, {"END", 0x4F00},   {"DEL", 0x5300},   {"ALTX", 0x2D00},
    {"CTRLX", 0x2D18}, {"CTRLZ", 0x2C1A}, {"CTRLA", 0x1E01},
    {"HOTKEY", HotKeyHere},  // not a key: the hot key is pressed at this read
};

void Push(std::uint16_t key) {
  if (std::uint16_t(tail - head) < QueueSize) queue[tail++ % QueueSize] = key;
}

bool PushNamed(std::string_view token) {
  for (const Named& n : names)
    if (n.name == token) return Push(n.key), true;
  return false;
}

}  // namespace

bool QueueKeys(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
    } else if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) Push(std::uint8_t(line[i]));
      ++i;
    } else {
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ') ++end;
      if (!PushNamed(line.substr(i, end - i))) return false;
      i = end;
    }
  }
  return true;
}

std::uint16_t QueuedKeys() { return std::uint16_t(tail - head); }

extern "C" void DriverKey(DriverFrame* f) {
  const std::uint8_t ah = std::uint8_t(f->eax >> 8);
  const bool peek = ah == 0x01 || ah == 0x11;
  while (!peek && head != tail && queue[head % QueueSize] == HotKeyHere) {
    ++head;
    Log(PressHotKey() ? "HOT inside taken" : "HOT inside passed");
  }
  const bool empty = head == tail;
  DriverZero = peek && empty;
  std::uint16_t key = empty ? EscKey : queue[head % QueueSize];
  if (!peek) {
    Snapshot(key);
    if (empty)
      Log("STARVED");
    else
      ++head;
  }
  if (!(peek && empty)) f->eax = (f->eax & 0xFFFF0000u) | key;
}
