#pragma once
// The TSR kit's operations as NUMTRAP calls them. One declaration, two
// implementations chosen at link time: platform/tsr/sim (in-process, for the
// tests) and platform/tsr/linux (the terminal host users run).
#include <cstddef>
#include <cstdint>
#include <string_view>

// Routine slot codes 0..5. NUMTRAP fills these two.
inline constexpr std::uint16_t KitSlotPopup = 2;   // void () on each activation
inline constexpr std::uint16_t KitSlotNotice = 5;  // void (bool removed)

using KitRoutine = void (*)();
using KitNoticeRoutine = void (*)(bool removed);

// The kit's own start-up; afterwards all six slots hold a routine that does nothing.
void KitStartup();

// -1 when a program installed through the kit with the same 8 characters is
// resident (copyNumber is then that copy's); 0 otherwise (the kit keeps the
// identifier for the installation and copyNumber is this copy's number).
std::int16_t KitCheckResident(const char identifier[8], std::uint16_t& copyNumber);

// 1 if code is 0..5 and the routine was stored, 0 otherwise. Slot 5 takes a
// notice routine; KitSetNoticeRoutine keeps that type-safe.
std::uint16_t KitSetRoutine(KitRoutine routine, std::uint16_t code);
std::uint16_t KitSetNoticeRoutine(KitNoticeRoutine routine, std::uint16_t code);

// nullptr for the pop-up stack: run on the caller's stack. The background
// stack may be nullptr (no background routine).
void KitSetStacks(void* popupStack, void* backgroundStack);

// Makes the program resident with the hot key (scan code, shift mask).
// Non-zero (-1) on failure, nothing resident. On success the notice routine
// has run with removed == false and the program is resident; on DOS the call
// never returned. Here it returns 0 once the residency is over (the terminal
// host: the user's shell has ended; the simulation: at once, the test drives
// the resident copy), and the program then ends with KitExitCode().
std::int16_t KitInstall(std::uint16_t hotKeyScan, std::uint16_t shiftMask,
                        std::uint16_t flags, std::uint16_t paragraphs);

// Why the last KitInstall failed, for the line after its message: what
// could not be had ("standard input") and the reason ("not a terminal");
// empty where the kit has nothing to add (DOS, whose message stands alone).
struct KitWhy {
  std::string_view what, reason;
};
KitWhy KitInstallFailure();

// The exit status the program ends with once KitInstall has returned 0: on
// the terminal host the status of the user's shell (128 and the signal when
// it died of one), elsewhere 0.
std::uint8_t KitExitCode();

// A short falling tone; the screen is untouched.
void KitRefusalTone();

// From this call on the hot key is dead; after the activation the kit removes
// the copy and has the removal notice written. The result is not examined.
std::uint16_t KitRequestUnload(std::uint16_t copyNumber);

// What --help tells after the usage text about the program on this host:
// its hot keys, the bar's keys, the files and variables, where to read on.
// No lines where the host has nothing to add (DOS, whose resident image
// would carry them for nothing).
struct KitHelp {
  const std::string_view* lines;
  std::size_t count;
};
KitHelp KitHelpPage();
