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

// Add and remove differ only in the set operation and the report's word.
void EditPrefixes(SetOperation apply, std::string_view word) {
  if (DosParamCount() < 3) return ErrorExit("No Prefixes specified.");
  const auto dataName = UpCaseArg(DosParamStr(2));
  if (!LoadLocalRecord(dataName, WorkingRecord)) return ErrorExit("Invalid Data File.");
  for (int i = 3; i <= DosParamCount(); ++i) {
    std::int16_t value = 0;
    const NumberRead r = ReadDecimal(DosParamStr(i), value);
    if (r == NumberRead::Invalid) return ErrorExit("Invalid Prefixes");
    if (r == NumberRead::Ok && value >= FirstArgPrefix && value <= LastArgPrefix) apply(WorkingRecord, value);
  }
  if (!StoreLocalRecord(dataName, WorkingRecord)) return ErrorExit(DataFileNotWritten);
  WriteReportHead();
  WriteReportLine(DataFileLabel, dataName);
  DosConsoleWriteLine();
  DosConsoleWriteInt(DosParamCount() - 2);
  DosConsoleWriteLine(word);
  DosConsoleWriteLine();
  WriteCountLine();
}

}  // namespace

void AddCommand() { EditPrefixes(AddPrefix, " Prefixes added."); }

void RemoveCommand() { EditPrefixes(RemovePrefix, " Prefixes removed."); }

void PrintCommand() {
  const auto dataName = UpCaseArg(DosParamStr(2));
  if (!LoadLocalRecord(dataName, WorkingRecord)) return ErrorExit("Invalid File to be Printed");
  WriteReportHead();
  WriteReportLine(DataFileLabel, dataName);
  DosConsoleWriteLine();
  WriteCountLine();
}
