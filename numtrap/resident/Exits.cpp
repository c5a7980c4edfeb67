// The two ways the start-up ends the program early.
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosConsole.h"

void FatalExitWithName(std::string_view message, std::string_view name) {
  ShortString<255> text = message;
  text.Append(name);
  FatalExit(text.View());
}

void FatalExit(std::string_view message) {
  // Every file is closed by the operation that opened it; nothing to close.
  DosConsoleWriteLine();
  DosConsoleWriteLine(message);
  DosConsoleWriteLine();
  DosExit(0);
}

void ShowUsage() {
  DosConsoleWriteLine("Usage:  NUMTRAP  <drive:\\path\\filename>  <Default A_Code>  [Local Data File]");
  DosConsoleWriteLine();
  DosConsoleWriteLine("-Local Data File optional.");
  DosExit(0);
}
