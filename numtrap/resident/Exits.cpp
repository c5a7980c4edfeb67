// The ways the start-up ends the program early.
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosWhy.h"
#include "platform/tsr/Kit.h"

namespace {

// Printed by both ShowUsage and ShowHelp, so a change here shows on the error stream and the
// ordinary output alike.
constexpr std::string_view UsageLines[] = {
    "Usage:  NUMTRAP  <drive:\\path\\filename>  <Default A_Code>  [Local Data File]",
    "",
    "-Local Data File optional.",
};

// Returns instead of exiting, so that a caller can still add the reason below the closing empty
// line.
void WriteFatal(std::string_view message) {
  // Every file is closed by the operation that opened it; nothing to close.
  DosConsoleWriteErrorLine();
  DosConsoleWriteErrorLine(message);
  DosConsoleWriteErrorLine();
}

}  // namespace

void FatalExitWithName(std::string_view message, std::string_view name, std::string_view nativeName,
                       std::string_view reason) {
  ShortString<255> text = message;
  text.Append(name);
  WriteFatal(text.View());
  if (reason.empty()) DosSayWhy(nativeName);
  else DosSayWhy(nativeName, reason);
  DosExit(ExitError);
}

void FatalExit(std::string_view message) {
  WriteFatal(message);
  DosExit(ExitError);
}

// The name serves only the explanation, so the message has to identify the file itself.
void FatalExitWhy(std::string_view message, std::string_view nativeName) {
  WriteFatal(message);
  DosSayWhy(nativeName);
  DosExit(ExitError);
}

void ShowUsage() {
  for (std::string_view line : UsageLines) DosConsoleWriteErrorLine(line);
  DosExit(ExitUsage);
}

void ShowHelp() {
  for (std::string_view line : UsageLines) DosConsoleWriteLine(line);
  const KitHelp page = KitHelpPage();
  for (std::size_t i = 0; i < page.count; ++i) DosConsoleWriteLine(page.lines[i]);
  DosExit(ExitDone);
}

void ShowVersion() {
  // ProgramName already ends in a blank, and the bare macro, unlike VersionText, adds none at the
  // end: "Num Trap " and "2.00" give "Num Trap 2.00".
  ShortString<32> line = ProgramName;
  line.Append(NUMTRAP_VERSION);
  DosConsoleWriteLine(line.View());
  DosExit(ExitDone);
}
