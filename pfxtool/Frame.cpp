/*
 * Writes the text PFXTOOL shows around its commands and holds the state they share. A command
 * fills WorkingRecord, then calls WriteReportHead, which lists the prefixes and counts them into
 * PrefixCount; WriteCountLine prints that count, so it has to come after the listing. Failures go
 * through UsageError or ErrorExit, which write to the error stream and record the result in
 * ExitStatus.
 */
#include "pfxtool/Frame.h"

#include "platform/dos/DosConsole.h"
#include "platform/dos/DosWhy.h"

PrefixRecord WorkingRecord;
std::uint16_t PrefixCount = 0;
// Values already on the open listing line; back to 0 when the fifteenth closes it, so between
// values it stays within 0 to 14.
std::uint16_t ListingColumn = 0;
int ExitStatus = StatusDone;

namespace {

// Joined to the text at compile time, so NUMTRAP_VERSION must be a string literal.
constexpr std::string_view Title = "Local Data File Initializer for Num Trap " NUMTRAP_VERSION;
// A value of up to 4 digits and its blank take 5 columns, so a full line takes at most 75 and fits
// an 80-column screen.
constexpr int ValuesPerLine = 15;

constexpr std::string_view UsageLines[] = {
    "Usage:  PFXTOOL  <Command>  <Filename1>  [Filename2]  [Prefixes]",
    "",
    "-Read Docs for information on file formats.",
    "-[] commands are optional.",
    "",
    "  a   - Add Prefixes:       <DataFile>  <Prefixes>",
    "  c,d - Create DAT:         <TextFile>  <DataFile>",
    "  p   - Print Prefixes:     <DataFile>",
    "  r   - Remove Prefixes:    <DataFile>  <Prefixes>",
    "  t   - Text File Create:   <DataFile>  <TextFile>",
    "",
    "Examples:",
    "pfxtool -a detroit.dat  356 325 465     -add 356,325,465 to DETROIT.DAT",
    "pfxtool -c detroit.txt  detroit.dat     -create DETROIT.DAT from DETROIT.TXT",
    "pfxtool -p detroit.dat                  -print DETROIT.DAT",
    "pfxtool -r detroit.dat  356 325 465     -remove 356,325,465 from DETROIT.DAT",
    "pfxtool -t detroit.dat  detroit.txt     -create DETROIT.TXT from DETROIT.DAT",
    "",
    " .DAT files are Num Trap compatible local files.",
    " .TXT files are text files formatted according to PFXTOOL.DOC.",
};

// What --help adds: what the usage text leaves to the documents.
constexpr std::string_view HelpLines[] = {
    "",
    "A command may carry a switch character: a, A, -a, /A.",
    "Prefixes are decimal, one an argument or a comma list (356,325,465);",
    "a and r take 2 to 999, a text's lines 201 to 999.",
    "Every check is made before a file is written.",
    "",
    "  -h, --help, /?   this text",
    "  -V, --version    the version",
    "",
    "Exit status: 0 done, 1 after an error message, 2 after the usage text.",
    "The exchange text format, with an example: PFXTOOL.DOC (with the",
    "documentation; on DOS beside the programs). More: man pfxtool",
};

}  // namespace

void ResetFrame() {
  ClearRecord(WorkingRecord);
  PrefixCount = 0;
  ListingColumn = 0;
  ExitStatus = StatusDone;
}

void WriteBanner() {
  DosConsoleWriteLine();
  DosConsoleWriteLine(Title);
  // One character longer than the title. There is no terminating NUL, so the length is passed
  // along explicitly.
  char rule[Title.size() + 1];
  for (char& c : rule) c = '=';
  DosConsoleWriteLine(std::string_view(rule, sizeof rule));
  DosConsoleWriteLine();
}

void WriteUsage() {
  for (std::string_view line : UsageLines) DosConsoleWriteLine(line);
}

void WriteHelp() {
  WriteUsage();
  for (std::string_view line : HelpLines) DosConsoleWriteLine(line);
}

void UsageError() {
  for (std::string_view line : UsageLines) DosConsoleWriteErrorLine(line);
  ExitStatus = StatusUsage;
}

// Despite the name this returns to its caller and does not end the program; a command has to
// return straight after it, or its report would follow the error.
void ErrorExit(std::string_view message) {
  DosConsoleWriteErrorLine();
  DosConsoleWriteErrorLine(message);
  DosConsoleWriteErrorLine();
  DosConsoleWriteErrorLine();
  ExitStatus = StatusError;
}

void ErrorExit(std::string_view message, std::string_view file) {
  ErrorExit(message);
  DosSayWhy(file);
}

void ErrorExit(std::string_view message, std::string_view file, std::string_view reason) {
  ErrorExit(message);
  DosSayWhy(file, reason);
}

// NextPrefix gives the first member at or after its argument and a negative number when none is
// left, so going on from p + 1 keeps the same member from coming up again. With 17 members the
// line ends after the fifteenth, and the listing stops with PrefixCount 17 and ListingColumn 2. An
// empty record prints nothing and counts 0.
void ListPrefixes() {
  PrefixCount = 0;
  ListingColumn = 0;
  for (int p = NextPrefix(WorkingRecord, 0); p >= 0; p = NextPrefix(WorkingRecord, p + 1)) {
    ++PrefixCount;
    ++ListingColumn;
    DosConsoleWriteInt(p);
    DosConsoleWrite(" ");
    if (ListingColumn == ValuesPerLine) {
      ListingColumn = 0;
      DosConsoleWriteLine();
    }
  }
}

void WriteReportHead() {
  ListPrefixes();
  // The first line end closes a partial listing line, the second leaves the empty line.
  DosConsoleWriteLine();
  DosConsoleWriteLine();
  DosConsoleWrite("Area Code  : ");
  DosConsoleWriteInt(WorkingRecord.AreaCode);
  DosConsoleWriteLine();
  WriteReportLine("City Code  : ", WorkingRecord.CityCode.View());
}

void WriteReportLine(std::string_view label, std::string_view value) {
  DosConsoleWrite(label);
  DosConsoleWriteLine(value);
}

void WriteCountLine() {
  DosConsoleWriteInt(PrefixCount);
  DosConsoleWriteLine(" Prefixes in area code");
}
