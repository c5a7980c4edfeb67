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
inline constexpr std::string_view VersionText = NUMTRAP_VERSION " ";  // NUMTRAP_VERSION: set by CMake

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
extern ShortString<FileNameMax> LocalFilePath;       // upper-cased argument 3
extern ShortString<DisplayNameMax> LocalDisplayName; // shown on the bar
extern ShortString<FileNameMax> OutputFileName;      // the number log; F5
extern ShortString<AreaCodeMax> DefaultAreaCode;     // F6
extern std::uint16_t CopyNumber;  // given by the kit's resident check
extern char ResidentId[8];        // ResidentIdText once the check has run

// The whole main routine: run-time start-up, resident check, command line
// and files, then the installation. argv as main got it. Every path ends the
// program with exit code 0; the function returns only once the installation
// is over (failed and reported, or the residency ended).
void NumtrapMain(int argc, const char* const* argv);

// Step 4 of the main routine over the parameters already set in platform/dos:
// arguments, number log, local data file, area code, colours, city table.
// Ends the program on the first fault, with its message.
void ReadCommandLineAndFiles();

// Sets LocalDisplayName from LocalFilePath and loads LocalRecord from it;
// a file that cannot be opened ends the program.
void LoadLocalFile();
// The bar's short form of a local data file path: its last 12 characters,
// without the last 4 (the extension), after the last backslash.
ShortString<DisplayNameMax> LocalDisplayNameOf(std::string_view path);

// Fills CityTable from NUMTRAP.DAT in the current directory; a file that
// cannot be opened ends the program. A short file leaves the rest empty.
void LoadCities();

// Exactly three characters: 2-9, 0-1, 0-9.
bool ValidAreaCode(std::string_view arg);

// An empty line, the message, an empty line; then the end, exit code 0.
[[noreturn]] void FatalExit(std::string_view message);
// FatalExit with the message followed by a file name.
[[noreturn]] void FatalExitWithName(std::string_view message, std::string_view name);
// The usage text; then the end, exit code 0.
[[noreturn]] void ShowUsage();

// Paragraphs (16 bytes) of the load image the kit is to keep resident.
std::uint16_t ResidentParagraphs();

// Empties all of the state above, for the tests.
void ResetStartup();
