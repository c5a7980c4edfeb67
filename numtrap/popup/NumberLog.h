#pragma once
// The number log: a text file of one line per accepted number, after a
// two-line header. The file is open only inside these calls; a line is on
// the disk when AppendLogLine returns, written in one piece that lines of
// other copies never break into. An existing log, also one another program
// makes meanwhile, is never emptied or rewritten.
//
// The log is named once, when it is opened: the name is resolved there to
// the file's full name, which every later line goes to, wherever relative
// names lead later (F5 resolves them in the user's folder of the moment).
#include <cstddef>
#include <string_view>

#include "common/ShortString.h"

inline constexpr std::string_view LogHeaderLine1 =
    "Number       Loc/Nwk   Description                                NumTrap " NUMTRAP_VERSION " ";
inline constexpr std::string_view LogHeaderLine2 =
    "============ = ====== =========================================================";

// Longest full name of a log, in the system's bytes: the platform's path
// limit, set by CMake.
inline constexpr std::size_t LogNameMax = NUMTRAP_PATH_MAX;

// The files no log may be, from now on: NUMTRAP.DAT of the current folder
// and the local data file (a name as the system spells it; empty for none).
// Their full names are taken now, before any file is touched.
void KeepLogOffDataFiles(std::string_view localNative);

// Makes sure the log named OutputFileName (characters as typed) exists: an
// existing regular text file that may be written is left untouched; a
// missing one is created with the header. On success it is the log from now
// on. failed is set when the file is missing and cannot be created, or is no
// regular file, or may not be written, or holds a NUL byte (a data file), or
// is one of the data files above; the log in use then stays and no file is
// changed.
void OpenLog(bool& failed);
// The same for a name as the system spells it (a command-line argument,
// used whole).
void OpenLogNamed(std::string_view nativeName, bool& failed);
// The same for the log in use (F5 left with Esc goes back to it).
void ReopenLog(bool& failed);
// Why the last open failed, in words, when the file was refused for what
// it is (a data file, no text); empty when the system had the reason.
std::string_view LogRefusal();
// The full name of the log in use; empty before the first open.
std::string_view LogName();

// "! " or two blanks, then the city code's first five characters and a blank,
// or its first five and "*" when it is longer, or six blanks off the network.
ShortString<8> LogFlags(bool isLocal, bool isNwk, std::string_view cityCode);

// Appends "number flags description" as one line, creating the file (without
// header) if it has gone. A Ctrl-Z in the last 128 bytes cuts the file at the
// first one there. Characters below 32 and 127 are written as their glyphs,
// never as control bytes. A line that cannot be written or flushed leaves the
// log as it was and sounds the kit's refusal tone; the result says whether
// the line reached the disk.
bool AppendLogLine(std::string_view number, bool isLocal, bool isNwk,
                   std::string_view cityCode, std::string_view description);

// No log in use, for the tests.
void ResetNumberLog();
