#include "common/ExchangeFiles.h"
#include "common/UpCaseArg.h"
#include "pfxtool/Commands.h"
#include "pfxtool/Frame.h"
#include "pfxtool/TextFormat.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosFile.h"
#include "platform/dos/DosNames.h"

void CreateCommand() {
  if (DosParamCount() < 3) return UsageError();  // no data file named
  const auto textName = UpCaseArg(DosParamStr(2));
  const auto dataName = UpCaseArg(DosParamStr(3));
  DosFile text;
  if (!DosOpenRead(text, DosParamStr(2))) return ErrorExit("Invalid Input File.");
  const bool read = ReadExchangeText(text, WorkingRecord);
  DosClose(text);
  if (!read) return ErrorExit("Invalid Input File.");
  // both names lead to the text just read (the second name slipped)
  if (DosSameFile(DosParamStr(2), DosParamStr(3))) return ErrorExit(DataFileNotWritten);
  // stored before the report, so that a failed store shows only its error
  if (!StoreLocalRecord(DosParamStr(3), WorkingRecord)) return ErrorExit(DataFileNotWritten);
  WriteReportHead();
  WriteReportLine(TextFileLabel, textName);
  WriteReportLine(DataFileLabel, dataName);
  DosConsoleWriteLine();
  WriteCountLine();
}

void TextCommand() {
  if (DosParamCount() < 3) return UsageError();  // no text file named
  const auto dataName = UpCaseArg(DosParamStr(2));
  const auto textName = UpCaseArg(DosParamStr(3));
  if (!LoadLocalRecord(DosParamStr(2), WorkingRecord)) return ErrorExit("Invalid File to be Printed.");
  static char image[ExchangeTextMax];
  const std::size_t n = FormatExchangeText(WorkingRecord, image);
  // a file that is no text (a data file named in the wrong place) is kept
  DosStoreRules rules;
  rules.textOnly = true;
  if (!DosStoreFile(DosParamStr(3), image, n, rules)) return ErrorExit("Invalid text file to be Printed to.");
  WriteReportHead();
  WriteReportLine(DataFileLabel, dataName);
  WriteReportLine(TextFileLabel, textName);
  DosConsoleWriteLine();
  WriteCountLine();
}
