#pragma once
// NUMTRAP's console as the run-time start-up leaves it: text goes through
// the BIOS (character and attribute at the cursor) in ConsoleAttr.
#include <cstdint>
#include <string_view>

// The console's text attribute: the attribute under the cursor at start-up,
// blink bit cleared. Notice routines change it as they write.
extern std::uint8_t ConsoleAttr;
inline constexpr std::uint8_t ConsoleDefaultAttr = 0x07;  // light grey on black

// Console part of the run-time start-up: a graphics screen is put into
// mode 3, then ConsoleAttr is taken from the cell under the cursor.
void ConsoleStartup();

// Each byte through the BIOS console output in ConsoleAttr; "\n" is CR LF.
void ConsoleWriteText(std::string_view text);

void ResetConsole();
