// The reason line after a message: what the failed call left, or the
// program's own words.
#include "platform/dos/DosWhy.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/dos/DosConsole.h"
#include "platform/dos/DosText.h"
#include "platform/dos/posix/DosFileShared.h"

namespace dosfile {
namespace {

int gDepth = 0;                    // calls under way (a call may make another)
const char* gCallText = nullptr;   // the reason the call under way noted
int gSavedErr = 0;                 // what the last failed call left
const char* gSavedText = nullptr;

}  // namespace

void WhyBegin() {
  if (gDepth++ > 0) return;
  gCallText = nullptr;
  errno = 0;
}

void WhyText(const char* reason) { gCallText = reason; }

bool WhyEnd(bool ok) {
  if (gDepth > 0) --gDepth;
  if (gDepth == 0 && !ok) {
    gSavedText = gCallText;
    gSavedErr = errno;
  }
  return ok;
}

void WhyNow(int err) {
  gSavedText = nullptr;
  gSavedErr = err;
}

void ResetWhy() {
  gDepth = 0;
  gCallText = gSavedText = nullptr;
  gSavedErr = 0;
}

}  // namespace dosfile

void DosSayWhy(std::string_view name) {
  using namespace dosfile;
  DosSayWhy(name, gSavedText ? gSavedText : gSavedErr ? std::strerror(gSavedErr) : "cannot be used");
}

void DosSayWhy(std::string_view name, std::string_view reason) {
  // the name as characters: nothing in it reaches the terminal raw
  static char shown[PATH_MAX];
  DosConsoleWriteError(std::string_view(shown, DosTextFromNative(program_invocation_short_name, shown, sizeof shown)));
  DosConsoleWriteError(": ");
  DosConsoleWriteError(std::string_view(shown, DosTextFromNative(name, shown, sizeof shown)));
  DosConsoleWriteError(": ");
  DosConsoleWriteErrorLine(reason);
}
