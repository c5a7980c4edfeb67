// The console's text output.
#include "numtrap/resident/Console.h"

#include "platform/pc/Video.h"

std::uint8_t ConsoleAttr = ConsoleDefaultAttr;

void ConsoleWriteText(std::string_view text) {
  for (char c : text) {
    // The carriage return goes first, since a line feed alone moves down without going back to
    // column 0.
    if (c == '\n') pc::ConsoleWrite('\r', ConsoleAttr);
    pc::ConsoleWrite(static_cast<std::uint8_t>(c), ConsoleAttr);
  }
}

void ResetConsole() { ConsoleAttr = ConsoleDefaultAttr; }
