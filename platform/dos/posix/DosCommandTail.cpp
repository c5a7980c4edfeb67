#include "platform/dos/DosCommandTail.h"

namespace {

// Parameters come from main's arguments, one each, or from pieces split at
// blanks (main's arguments joined the DOS way, or one tail string). The
// blank that joins two pieces is a separator, so no parameter spans pieces
// and each piece can be split on its own.
const char* const* gArgv = nullptr;
int gArgc = 0;
std::string_view gTail;
bool gFromTail = false;
bool gSplit = false;
int gCount = 0;
// where the last parameter handed out ended, for walks in order
int gCursorParam = 0;
int gCursorPiece = 0;
std::size_t gCursorOffset = 0;

int PieceCount() { return gFromTail ? 1 : (gArgc > 1 ? gArgc - 1 : 0); }

std::string_view Argument(int i) {
  const char* s = gArgv[i];
  return s ? std::string_view(s) : std::string_view();
}

std::string_view Piece(int k) { return gFromTail ? gTail : Argument(k + 1); }

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// The parameter after the cursor; empty when none is left.
std::string_view Advance() {
  for (; gCursorPiece < PieceCount(); ++gCursorPiece, gCursorOffset = 0) {
    const std::string_view s = Piece(gCursorPiece);
    std::size_t i = gCursorOffset;
    while (i < s.size() && IsSeparator(s[i])) ++i;
    if (i == s.size()) continue;
    std::size_t end = i;
    while (end < s.size() && !IsSeparator(s[end])) ++end;
    gCursorOffset = end;
    ++gCursorParam;
    return s.substr(i, end - i);
  }
  return {};
}

void Rewind() {
  gCursorParam = 0;
  gCursorPiece = 0;
  gCursorOffset = 0;
}

void Count() {
  Rewind();
  if (!gSplit) {
    gCount = PieceCount();
    return;
  }
  while (!Advance().empty()) {}
  gCount = gCursorParam;
  Rewind();
}

void Set(int argc, const char* const* argv, bool split) {
  gArgv = argv;
  gArgc = argv ? argc : 0;
  gFromTail = false;
  gTail = {};
  gSplit = split;
  Count();
}

}  // namespace

void DosSetArguments(int argc, const char* const* argv) { Set(argc, argv, false); }

void DosSetCommandLine(int argc, const char* const* argv) { Set(argc, argv, true); }

void DosSetCommandTail(std::string_view tail) {
  gArgv = nullptr;
  gArgc = 0;
  gFromTail = true;
  gSplit = true;
  gTail = tail;
  Count();
}

int DosParamCount() { return gCount; }

std::string_view DosParamStr(int i) {
  if (i == 0) return !gFromTail && gArgc > 0 ? Argument(0) : std::string_view();
  if (i < 0 || i > gCount) return {};
  if (!gSplit) return Argument(i);
  if (i <= gCursorParam) Rewind();
  std::string_view p;
  while (gCursorParam < i) p = Advance();
  return p;
}
