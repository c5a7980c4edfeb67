#pragma once
// TESTDRV.COM's parts: the script's keys and the snapshots.
#include <cstdint>
#include <string_view>

extern "C" {
extern std::uint32_t DriverOld16;
extern volatile std::uint8_t DriverZero;
void DriverInt16();
// Saved registers, as DriverEntry.S pushes them.
struct DriverFrame {
  std::uint16_t gs, fs, es, ds;
  std::uint32_t edi, esi, ebp, esp, ebx, edx, ecx, eax;
};
void DriverKey(DriverFrame* f);
}

// Queues the keys of a KEYS line; false on a token it does not know.
bool QueueKeys(std::string_view tokens);
std::uint16_t QueuedKeys();
void Snapshot(std::uint16_t key);
void SetSnapshotPrefix(std::string_view prefix);
void Log(std::string_view a, std::string_view b = {});
// INT 15h AH=4Fh with Ctrl and left Shift held; true when it was taken.
bool PressHotKey();
