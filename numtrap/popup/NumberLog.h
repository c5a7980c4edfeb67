#pragma once
// The number log: a DOS text file (CR LF lines, code page 437) named by
// OutputFileName. A new log starts with a two-line header; each accepted
// number adds one line. The file is open only inside these calls, and every
// line is flushed to the disk before AppendLogLine returns. An existing log,
// also one another program makes meanwhile, is never emptied or rewritten.
#include <string_view>

#include "common/ShortString.h"

inline constexpr std::string_view LogHeaderLine1 =
    "Number       Loc/Nwk   Description                                NumTrap " NUMTRAP_VERSION " ";
inline constexpr std::string_view LogHeaderLine2 =
    "============ = ====== =========================================================";

// Makes sure the log exists: an existing file is left untouched; a missing
// one is created with the header. failed is set only when the file neither
// exists nor can be created.
void OpenLog(bool& failed);

// "! " or two blanks, then the city code's first five characters and a blank,
// or its first five and "*" when it is longer, or six blanks off the network.
ShortString<8> LogFlags(bool isLocal, bool isNwk, std::string_view cityCode);

// Appends "number flags description" and CR LF, creating the file (without
// header) if it has gone. A Ctrl-Z in the last 128 bytes cuts the file at the
// first one there. A line that cannot be written or flushed is taken back
// and sounds the kit's refusal tone; the result says whether the line reached
// the disk.
bool AppendLogLine(std::string_view number, bool isLocal, bool isNwk,
                   std::string_view cityCode, std::string_view description);
