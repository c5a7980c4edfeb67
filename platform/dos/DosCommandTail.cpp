#include "platform/dos/DosCommandTail.h"

namespace {

// The tail is a list of pieces (main's arguments, or one test string). The
// blank that joins two pieces is a separator, so no parameter spans pieces
// and each piece can be split on its own.
const char* const* gArgv = nullptr;
int gArgc = 0;
std::string_view gTail;
bool gFromTail = false;
int gCount = 0;
// where the last parameter handed out ended, for walks in order
int gCursorParam = 0;
int gCursorPiece = 0;
std::size_t gCursorOffset = 0;

int PieceCount() { return gFromTail ? 1 : (gArgc > 1 ? gArgc - 1 : 0); }

std::string_view Piece(int k) {
  if (gFromTail) return gTail;
  const char* s = gArgv[k + 1];
  return s ? std::string_view(s) : std::string_view();
}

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
  while (!Advance().empty()) {}
  gCount = gCursorParam;
  Rewind();
}

}  // namespace

void DosSetCommandLine(int argc, const char* const* argv) {
  gArgv = argv;
  gArgc = argv ? argc : 0;
  gFromTail = false;
  gTail = {};
  Count();
}

void DosSetCommandTail(std::string_view tail) {
  gArgv = nullptr;
  gArgc = 0;
  gFromTail = true;
  gTail = tail;
  Count();
}

int DosParamCount() { return gCount; }

std::string_view DosParamStr(int i) {
  if (i == 0) return !gFromTail && gArgc > 0 && gArgv[0] ? std::string_view(gArgv[0]) : std::string_view();
  if (i < 0 || i > gCount) return {};
  if (i <= gCursorParam) Rewind();
  std::string_view p;
  while (gCursorParam < i) p = Advance();
  return p;
}
