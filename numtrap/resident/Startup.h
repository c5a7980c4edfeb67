#pragma once
// NUMTRAP's start-up: the main routine up to the installation, and the
// program-wide state it fills. Everything here is set once while loading
// (OutputFileName and DefaultAreaCode change later with F5 and F6) and read
// by every later pop-up.
#include <cstdint>
#include <string_view>

#include "common/ExchangeFiles.h"
#include "common/PrefixRecord.h"
#include "common/ShortString.h"

inline constexpr std::string_view ProgramName = "Num Trap ";
// Its bytes in an array of its own: any file's copy of it that the linker
// keeps is whole, pointing into no file's other strings.
inline constexpr char VersionChars[] = NUMTRAP_VERSION " ";  // NUMTRAP_VERSION: set by CMake
inline constexpr std::string_view VersionText{VersionChars, sizeof VersionChars - 1};

// How the kit knows a resident copy: seven letters and a blank, no length byte.
inline constexpr char ResidentIdText[8] = {'N', 'U', 'M', 'T', 'R', 'A', 'P', ' '};

inline constexpr std::size_t FileNameMax = 60;
inline constexpr std::size_t AreaCodeMax = 3;
inline constexpr std::size_t DisplayNameMax = 12;

// The first 42 records of NUMTRAP.DAT, numbered 1 to 42 in file order.
struct CityTableType {
  PrefixRecord Records[CityTableSize];

  // Entry i, 1 to 42; any other i gives an empty record.
  PrefixRecord& operator[](int i);
  const PrefixRecord& operator[](int i) const;
};

extern CityTableType CityTable;
extern PrefixRecord LocalRecord;  // all zero without a local data file
extern ShortString<FileNameMax> LocalFilePath;       // argument 3 as shown (UpCaseArg)
extern ShortString<DisplayNameMax> LocalDisplayName; // shown on the bar
extern ShortString<FileNameMax> OutputFileName;      // the number log as typed; F5
extern ShortString<AreaCodeMax> DefaultAreaCode;     // F6
extern std::uint16_t CopyNumber;  // given by the kit's resident check
extern char ResidentId[8];        // ResidentIdText once the check has run

// How the program ends: the job done (also help, version, "already
// loaded"), after an error message, or with the usage because the arguments
// were wrong. Once resident, the kit's status (the user's shell's) instead.
inline constexpr int ExitDone = 0;
inline constexpr int ExitError = 1;
inline constexpr int ExitUsage = 2;

// The whole main routine: run-time start-up, resident check, command line
// and files, then the installation. argv as main got it, one parameter per
// argument. Returns only after a residency that has ended; every other way
// ends the program itself.
void NumtrapMain(int argc, const char* const* argv);

// -h, --help or /? first: the usage on the ordinary output; -V or --version:
// the program's name and version. Either ends the program, touching no file.
void AnswerInfoOptions();

// Step 4 of the main routine over the parameters already set in platform/dos:
// arguments, number log, local data file, area code, colours, city table.
// Ends the program on the first fault, with its message.
void ReadCommandLineAndFiles();

// Sets LocalDisplayName from the name and loads LocalRecord from the file;
// a file that cannot be opened ends the program (LocalFilePath names it).
void LoadLocalFile(std::string_view nativeName);
// The bar's short form of a local data file path: its last 12 characters,
// without the last 4 (the extension), after the last '\' or '/'.
ShortString<DisplayNameMax> LocalDisplayNameOf(std::string_view path);

// Fills CityTable from NUMTRAP.DAT in the current directory; a file that
// cannot be opened ends the program. A short file leaves the rest empty.
void LoadCities();

// Exactly three characters: 2-9, 0-1, 0-9.
bool ValidAreaCode(std::string_view arg);

// An empty line, the message, an empty line on the error stream; then the
// end with ExitError.
[[noreturn]] void FatalExit(std::string_view message);
// The same, then why the file (as the system spells it) could not be used.
[[noreturn]] void FatalExitWhy(std::string_view message, std::string_view nativeName);
// FatalExit with the message followed by a file name as shown; then why
// the file named so (as the system spells it) could not be used: the
// reason given, else the system's (DosWhy.h).
[[noreturn]] void FatalExitWithName(std::string_view message, std::string_view name,
                                    std::string_view nativeName, std::string_view reason = {});
// The usage text on the error stream; then the end with ExitUsage.
[[noreturn]] void ShowUsage();
// The usage text asked for: ordinary output, ExitDone.
[[noreturn]] void ShowHelp();
// "Num Trap 2.00": ordinary output, ExitDone.
[[noreturn]] void ShowVersion();

// Paragraphs (16 bytes) of the load image the kit is to keep resident.
std::uint16_t ResidentParagraphs();

// Empties all of the state above, for the tests.
void ResetStartup();
