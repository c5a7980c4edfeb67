// NUMTRAP's main routine: everything up to going resident.
#include <cstring>

#include "numtrap/resident/Console.h"
#include "numtrap/resident/Resident.h"
#include "numtrap/resident/Startup.h"
#include "numtrap/screen/Screen.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::int16_t CopyIsResident = -1;

// Console, screen layer, then the kit, in this order.
void RunTimeStartup() {
  ConsoleStartup();
  InitScreen();
  KitStartup();
}

// One copy at a time; the command line is not looked at on this path.
void RefuseSecondCopy() {
  std::memcpy(ResidentId, ResidentIdText, sizeof ResidentId);
  if (KitCheckResident(ResidentId, CopyNumber) != CopyIsResident) return;
  ShortString<64> line = ProgramName;
  line.Append(VersionText);
  line.Append(" has already been loaded.");
  DosConsoleWriteLine(line.View());
  DosConsoleWriteLine("Hit Control-LeftShift-A to activate.");
  DosExit(ExitDone);
}

}  // namespace

void NumtrapMain(int argc, const char* const* argv) {
  // asking for help or the version is answered whatever else is so
  DosSetArguments(argc, argv);
  AnswerInfoOptions();
  RunTimeStartup();
  RefuseSecondCopy();
  ReadCommandLineAndFiles();
  if (!Install()) DosExit(ExitError);
}
