#pragma once
// One PFXTOOL run: the banner, the choice of the command from the first
// argument, and the command. Arguments come from the DOS command tail.
#include <string_view>

#include "common/ShortString.h"
#include "common/UpCaseArg.h"

// The first argument upper-cased, and the letter it selects.
extern ShortString<UpCaseArgMax> Command;
extern char CommandLetter;
void ResetRun();

// The command letter that a first argument selects, or '\0' when it is
// longer than 2 characters (the usage text then follows): a two-character
// command whose first character is no letter is decided by its second, so
// '-a', '/A' and '1a' select A, and 'ab' selects A too.
char SelectCommandLetter(const ShortString<UpCaseArgMax>& command);

// Runs the command of the command line; returns the exit status (0 done,
// 1 after an error message, 2 after a usage text for wrong arguments).
// -h, --help and /? show the usage text; -V and --version the version line.
int RunPfxTool();

inline constexpr std::string_view VersionLine = "pfxtool 2.00";
