// Step 4 of the main routine: the command line and the files it names, in
// an order that decides which message a user with several faults sees and
// what is already on disk when a later step fails. Files are looked up by
// the names as given, whole; the upper-cased short form is how names show.
#include "common/UpCaseArg.h"
#include "numtrap/popup/NumberLog.h"
#include "numtrap/resident/Colours.h"
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosText.h"

namespace {

constexpr std::string_view BadLogMessage = "Invalid File to store Numbers to:  ";

bool AsksForHelp(std::string_view arg) { return arg == "-h" || arg == "--help" || arg == "/?"; }
bool AsksForVersion(std::string_view arg) { return arg == "-V" || arg == "--version"; }
// Not a log name: a log called so is given as ./-name.
bool LooksLikeOption(std::string_view arg) { return !arg.empty() && arg[0] == '-'; }

}  // namespace

bool ValidAreaCode(std::string_view arg) {
  return arg.size() == 3 && arg[0] >= '2' && arg[0] <= '9' && (arg[1] == '0' || arg[1] == '1') &&
         arg[2] >= '0' && arg[2] <= '9';
}

void AnswerInfoOptions() {
  if (DosParamCount() < 1) return;
  if (AsksForHelp(DosParamStr(1))) ShowHelp();
  if (AsksForVersion(DosParamStr(1))) ShowVersion();
}

void ReadCommandLineAndFiles() {
  OutputFileName.Clear();
  DefaultAreaCode.Clear();
  LocalFilePath.Clear();
  LocalDisplayName.Clear();

  int count = DosParamCount();
  if (count < 1 || count > 3 || LooksLikeOption(DosParamStr(1))) ShowUsage();

  // the F5 field edits the name as given, in characters
  char typed[FileNameMax];
  OutputFileName = std::string_view(typed, DosTextFromNative(DosParamStr(1), typed, FileNameMax));
  // a data file named as the log (the arguments swapped) is refused untouched
  KeepLogOffDataFiles(count == 3 ? DosParamStr(3) : std::string_view{});
  bool failed = false;
  OpenLogNamed(DosParamStr(1), failed);
  if (failed) FatalExitWithName(BadLogMessage, UpCaseArg(DosParamStr(1)).View(), DosParamStr(1), LogRefusal());

  if (count == 3) {
    LocalFilePath = UpCaseArg(DosParamStr(3));
    LoadLocalFile(DosParamStr(3));
  }

  DefaultAreaCode = DosParamStr(2);
  if (!ValidAreaCode(DosParamStr(2))) ShowUsage();

  ChooseColours();
  LoadCities();
}
