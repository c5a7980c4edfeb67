/*
 * Turns the first argument into a command letter, looks it up in a table and runs the matching
 * function. Requests for the version or help are answered before the argument count is checked,
 * since they need no file name. The commands return nothing: their outcome comes back through
 * ExitStatus, which ResetRun sets to StatusDone beforehand.
 */
#include "pfxtool/Run.h"

#include "pfxtool/Commands.h"
#include "pfxtool/Frame.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/dos/DosConsole.h"

ShortString<UpCaseArgMax> Command;
char CommandLetter = '\0';

namespace {

struct CommandEntry {
  char letter;
  void (*run)();
};

// Letters are capitals because the argument is upper-cased before the lookup. '\0' matches no
// entry and so leads to the usage text.
constexpr CommandEntry CommandTable[] = {
    {'A', AddCommand},    {'C', CreateCommand}, {'D', CreateCommand},
    {'P', PrintCommand},  {'R', RemoveCommand}, {'T', TextCommand},
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool AsksForHelp(std::string_view arg) { return arg == "-h" || arg == "--help" || arg == "/?"; }
bool AsksForVersion(std::string_view arg) { return arg == "-V" || arg == "--version"; }

}  // namespace

void ResetRun() {
  Command.Clear();
  CommandLetter = '\0';
  ResetFrame();
}

char SelectCommandLetter(const ShortString<UpCaseArgMax>& command) {
  if (command.Length() > 2 || command.Empty()) return '\0';
  // At counts from 1: "-A" has no letter first, so its second character decides. A lone "-" is
  // returned as it is and finds no entry.
  if (command.Length() == 2 && !IsLetter(command.At(1))) return command.At(2);
  return command.At(1);
}

int RunPfxTool() {
  ResetRun();
  const std::string_view first = DosParamStr(1);
  // Compared before upper-casing, so case matters: "-v" is no version request and, given a second
  // argument, ends in the usage text.
  if (DosParamCount() >= 1 && AsksForVersion(first)) {
    DosConsoleWriteLine(VersionLine);
    return StatusDone;
  }
  WriteBanner();
  if (DosParamCount() >= 1 && AsksForHelp(first)) {
    WriteHelp();
    return StatusDone;
  }
  // PrintCommand relies on this check for its file name; commands that need a third argument test
  // for it themselves.
  if (DosParamCount() < 2) {
    UsageError();
    return ExitStatus;
  }
  Command = UpCaseArg(first);
  CommandLetter = SelectCommandLetter(Command);
  for (const CommandEntry& e : CommandTable) {
    if (e.letter != CommandLetter) continue;
    e.run();
    return ExitStatus;
  }
  UsageError();
  return ExitStatus;
}
