#include "pfxtool/Run.h"

#include "pfxtool/Commands.h"
#include "pfxtool/Frame.h"
#include "platform/dos/DosCommandTail.h"

ShortString<UpCaseArgMax> Command;
char CommandLetter = '\0';

namespace {

struct CommandEntry {
  char letter;
  void (*run)();
};

constexpr CommandEntry CommandTable[] = {
    {'A', AddCommand},    {'C', CreateCommand}, {'D', CreateCommand},
    {'P', PrintCommand},  {'R', RemoveCommand}, {'T', TextCommand},
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void ResetRun() {
  Command.Clear();
  CommandLetter = '\0';
  ResetFrame();
}

char SelectCommandLetter(const ShortString<UpCaseArgMax>& command) {
  if (command.Length() > 2 || command.Empty()) return '\0';
  if (command.Length() == 2 && !IsLetter(command.At(1))) return command.At(2);
  return command.At(1);
}

void RunPfxTool() {
  ResetRun();
  WriteBanner();
  if (DosParamCount() < 2) return WriteUsage();
  Command = UpCaseArg(DosParamStr(1));
  CommandLetter = SelectCommandLetter(Command);
  for (const CommandEntry& e : CommandTable)
    if (e.letter == CommandLetter) return e.run();
  WriteUsage();
}
