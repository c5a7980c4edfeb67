// Step 4 of the main routine: the command line and the files it names, in
// an order that decides which message a user with several faults sees and
// what is already on disk when a later step fails.
#include "common/UpCaseArg.h"
#include "numtrap/popup/NumberLog.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosCommandTail.h"

namespace {

constexpr std::string_view BadLogMessage = "Invalid File to store Numbers to:  ";

// Asking for help is not a log named --HELP.
bool AsksForHelp(std::string_view arg) { return arg == "/?" || arg == "--help"; }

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
