#include "common/ExchangeFiles.h"
#include "common/UpCaseArg.h"
#include "pfxtool/Commands.h"
#include "pfxtool/Frame.h"
#include "pfxtool/TextFormat.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"
#include "platform/dos/DosFile.h"
#include "platform/dos/DosNames.h"

namespace {
constexpr std::string_view BadInput = "Invalid Input File.";
constexpr std::string_view BadData = "Invalid File to be Printed.";  // t's, with the full stop
}  // namespace

void CreateCommand() {
  if (DosParamCount() < 3) return UsageError();  // no data file named
  const auto textName = UpCaseArg(DosParamStr(2));
  const auto dataName = UpCaseArg(DosParamStr(3));
  const std::string_view textFile = DosParamStr(2);
  const std::string_view dataFile = DosParamStr(3);
  DosFile text;
  if (!DosOpenRead(text, textFile)) return ErrorExit(BadInput, textFile);
  const bool read = ReadExchangeText(text, WorkingRecord);
  const std::string_view why = read ? std::string_view{} : TextRefusal(text);
  // a pipe with no writer, or a device, that gave nothing: no input at all
  // (an empty file is an empty text)
  const bool nothing = text.stream && DosTextTaken(text) == 0;
  DosClose(text);
  if (!read) return why.empty() ? ErrorExit(BadInput, textFile) : ErrorExit(BadInput, textFile, why);
  if (nothing) return ErrorExit(BadInput, textFile, "no input");
  // both names lead to the text just read (the second name slipped)
  if (DosSameFile(textFile, dataFile)) return ErrorExit(DataFileNotWritten, dataFile, "the text file itself");
  // stored before the report, so that a failed store shows only its error
  if (!StoreLocalRecord(dataFile, WorkingRecord)) return ErrorExit(DataFileNotWritten, dataFile);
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
  const LocalOpen loaded = LoadLocalDataFile(DosParamStr(2), WorkingRecord);
  if (loaded == LocalOpen::TooLong) return ErrorExit(BadData, DosParamStr(2), NoLocalDataFile);
  if (loaded != LocalOpen::Ok) return ErrorExit(BadData, DosParamStr(2));
  static char image[ExchangeTextMax];
  const std::size_t n = FormatExchangeText(WorkingRecord, image);
  // a file that is no text (a data file named in the wrong place) is kept
  DosStoreRules rules;
  rules.textOnly = true;
  if (!DosStoreFile(DosParamStr(3), image, n, rules)) return ErrorExit("Invalid text file to be Printed to.", DosParamStr(3));
  WriteReportHead();
  WriteReportLine(DataFileLabel, dataName);
  WriteReportLine(TextFileLabel, textName);
  DosConsoleWriteLine();
  WriteCountLine();
}
