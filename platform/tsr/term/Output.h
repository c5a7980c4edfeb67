#pragma once
// Everything the host writes to the terminal passes here. What changes the
// screen goes into the model as well, so the model never drifts.
#include <cstdint>
#include <string>

namespace termhost {

// Bytes that leave the screen's contents alone (modes, our own drawing that
// is undone from the model afterwards, BEL).
void ToTerminal(const std::string& bytes);
void ToTerminal(const char* bytes, std::size_t n);

// Bytes that change what the screen shows: into the model too.
void ToScreen(const std::string& bytes);

// Between these, terminal output is collected and then written at once (the banner,
// drawn a character at a time through the console hook, leaves in one write).
void HoldOutput();
void ReleaseOutput();

// The PC's hooks: BIOS console output and the speaker.
void ConsoleOutHook(std::uint8_t ch, std::uint8_t attr, void* ctx);
void BeepHook(std::uint16_t hz, std::uint16_t ms, void* ctx);

}  // namespace termhost
