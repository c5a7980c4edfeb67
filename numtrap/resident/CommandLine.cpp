// Step 4 of the main routine: the command line and the files it names, in
// an order that decides which message a user with several faults sees and
// what is already on disk when a later step fails.
#include "common/UpCaseArg.h"
#include "numtrap/popup/NumberLog.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"

namespace {

constexpr std::string_view BadLogMessage = "Invalid File to store Numbers to:  ";
constexpr std::string_view BadLocalMessage = "Invalid Local Data File:  ";
constexpr std::string_view NoCitiesMessage = "Unable to find NUMTRAP.DAT";

// Asking for help is not a log named --HELP.
bool AsksForHelp(std::string_view arg) { return arg == "/?" || arg == "--help"; }

[[noreturn]] void FatalExitWithName(std::string_view message, std::string_view name) {
  ShortString<255> text = message;
  text.Append(name);
  FatalExit(text.View());
}

}  // namespace

bool ValidAreaCode(std::string_view arg) {
  return arg.size() == 3 && arg[0] >= '2' && arg[0] <= '9' && (arg[1] == '0' || arg[1] == '1') &&
         arg[2] >= '0' && arg[2] <= '9';
}

void ReadCommandLineAndFiles() {
  OutputFileName.Clear();
  DefaultAreaCode.Clear();
  LocalFilePath.Clear();
  LocalDisplayName.Clear();

  int count = DosParamCount();
  if (count < 1 || count > 3 || AsksForHelp(DosParamStr(1))) ShowUsage();

  OutputFileName = UpCaseArg(DosParamStr(1));
  bool failed = false;
  OpenLog(failed);
  if (failed) FatalExitWithName(BadLogMessage, OutputFileName.View());

  if (count == 3) {
    LocalFilePath = UpCaseArg(DosParamStr(3));
    LoadLocalFile();
  }

  DefaultAreaCode = DosParamStr(2);
  if (!ValidAreaCode(DosParamStr(2))) ShowUsage();

  ChooseColours();
  LoadCities();
}

ShortString<DisplayNameMax> LocalDisplayNameOf(std::string_view path) {
  constexpr std::size_t Tail = 12;
  constexpr std::size_t Extension = 4;  // the dot and three letters
  std::string_view name = path.size() > Tail ? path.substr(path.size() - Tail) : path;
  name = name.size() > Extension ? name.substr(0, name.size() - Extension) : std::string_view{};
  std::size_t slash = name.rfind('\\');
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  return name;
}

void LoadLocalFile() {
  LocalDisplayName = LocalDisplayNameOf(LocalFilePath.View());
  if (!LoadLocalRecord(LocalFilePath.View(), LocalRecord))
    FatalExitWithName(BadLocalMessage, LocalFilePath.View());
}

void LoadCities() {
  if (!LoadCityTable(CityTable.Records)) FatalExit(NoCitiesMessage);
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
