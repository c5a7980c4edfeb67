#include "common/ExchangeFiles.h"
#include "common/UpCaseArg.h"
#include "pfxtool/Commands.h"
#include "pfxtool/Frame.h"
#include "pfxtool/Numbers.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"

namespace {

constexpr int FirstArgPrefix = 2;
constexpr int LastArgPrefix = 999;

using SetOperation = void (*)(PrefixRecord&, int);

// Applies the prefixes of one argument: a number, or numbers separated by
// commas ("356,325,465", as the usage text shows). Counts them into n;
// false when any part is not a number (an empty one included).
bool ApplyArgument(std::string_view arg, SetOperation apply, int& n) {
  for (;;) {
    const std::size_t comma = arg.find(',');
    std::int16_t value = 0;
    const NumberRead r = ReadDecimal(arg.substr(0, comma), value);
    if (r == NumberRead::Invalid) return false;
    if (r == NumberRead::Ok && value >= FirstArgPrefix && value <= LastArgPrefix) apply(WorkingRecord, value);
    ++n;
    if (comma == std::string_view::npos) return true;
    arg.remove_prefix(comma + 1);
  }
}

// Add and remove differ only in the set operation and the report's word.
void EditPrefixes(SetOperation apply, std::string_view word) {
  if (DosParamCount() < 3) return ErrorExit("No Prefixes specified.");
  const std::string_view dataFile = DosParamStr(2);
  const auto dataName = UpCaseArg(dataFile);
  // held from the read to the store, so that parallel runs lose no change
  static LocalUpdate update;
  const LocalOpen opened = OpenLocalUpdate(dataFile, update, WorkingRecord);
  if (opened == LocalOpen::Busy) return ErrorExit(DataFileBusy, dataFile);
  if (opened == LocalOpen::TooLong) return ErrorExit("Invalid Data File.", dataFile, NoLocalDataFile);
  if (opened != LocalOpen::Ok) return ErrorExit("Invalid Data File.", dataFile);
  int given = 0;
  for (int i = 3; i <= DosParamCount(); ++i) {
    if (ApplyArgument(DosParamStr(i), apply, given)) continue;
    CloseLocalUpdate(update);
    return ErrorExit("Invalid Prefixes");
  }
  if (!StoreLocalUpdate(update, dataFile, WorkingRecord)) return ErrorExit(DataFileNotWritten, dataFile);
  WriteReportHead();
  WriteReportLine(DataFileLabel, dataName);
  DosConsoleWriteLine();
  DosConsoleWriteInt(given);
  DosConsoleWriteLine(word);
  DosConsoleWriteLine();
  WriteCountLine();
}

}  // namespace

void AddCommand() { EditPrefixes(AddPrefix, " Prefixes added."); }

void RemoveCommand() { EditPrefixes(RemovePrefix, " Prefixes removed."); }

void PrintCommand() {
  const auto dataName = UpCaseArg(DosParamStr(2));
  // a file over one record (the city table, a text) is no local data file
  const LocalOpen loaded = LoadLocalDataFile(DosParamStr(2), WorkingRecord);
  if (loaded == LocalOpen::TooLong) return ErrorExit("Invalid File to be Printed", DosParamStr(2), NoLocalDataFile);
  if (loaded != LocalOpen::Ok) return ErrorExit("Invalid File to be Printed", DosParamStr(2));
  WriteReportHead();
  WriteReportLine(DataFileLabel, dataName);
  DosConsoleWriteLine();
  WriteCountLine();
}
