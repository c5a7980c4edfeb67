#include "platform/dos/DosConsole.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos/DosText.h"

namespace {

constexpr std::size_t HeldMax = 64 * 1024;
// room for one piece of text in its UTF-8 form
constexpr std::size_t PieceMax = 4096;

char gHeld[HeldMax];
std::size_t gHeldLen = 0;
bool gBuffered = false;
// Why ordinary output was lost (a full disk, a broken device); 0 while none was.
int gLostErrno = 0;

void WriteFd(int fd, const char* p, std::size_t n) {
  // A reader that has gone away must not kill the program: SIGPIPE is held
  // for the write and a pending one taken back if this write raised it.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  while (n > 0) {
    const ssize_t put = write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int why = put < 0 ? errno : EIO;
      if (why == EPIPE && !sigismember(&old, SIGPIPE)) {
        const timespec none{};
        sigtimedwait(&pipeSet, nullptr, &none);
      }
      if (why != EPIPE && fd == STDOUT_FILENO) gLostErrno = why;
      break;  // the console is gone: the text is dropped
    }
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void FlushHeld() {
  if (gHeldLen) WriteFd(STDOUT_FILENO, gHeld, gHeldLen);
  gHeldLen = 0;
}

void PutOutside(int fd, const char* p, std::size_t n) {
  if (fd != STDOUT_FILENO || !gBuffered) return WriteFd(fd, p, n);
  if (gHeldLen + n > HeldMax) FlushHeld();
  if (n > HeldMax) return WriteFd(fd, p, n);
  for (std::size_t i = 0; i < n; ++i) gHeld[gHeldLen + i] = p[i];
  gHeldLen += n;
}

// Converts text piece by piece into its outside form.
void Put(int fd, std::string_view text, bool lineEnd) {
  if (fd == STDERR_FILENO) FlushHeld();  // keeps the order of the two streams
  constexpr std::size_t Chars = (PieceMax - DosLineEndBytesMax) / DosTextBytesMax;
  char out[PieceMax];
  do {
    const std::string_view piece = text.substr(0, Chars);
    text.remove_prefix(piece.size());
    PutOutside(fd, out, DosTextToOutside(piece, lineEnd && text.empty(), out));
  } while (!text.empty());
}

}  // namespace

void DosConsoleWrite(std::string_view text) { Put(STDOUT_FILENO, text, false); }

void DosConsoleWriteLine(std::string_view text) { Put(STDOUT_FILENO, text, true); }

void DosConsoleWriteInt(long value) {
  char digits[24];
  std::size_t i = sizeof digits;
  unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do digits[--i] = static_cast<char>('0' + v % 10); while ((v /= 10) != 0);
  if (value < 0) digits[--i] = '-';
  DosConsoleWrite(std::string_view(digits + i, sizeof digits - i));
}

void DosConsoleWriteError(std::string_view text) { Put(STDERR_FILENO, text, false); }

void DosConsoleWriteErrorLine(std::string_view text) { Put(STDERR_FILENO, text, true); }

void DosConsoleBuffered() { gBuffered = true; }

void DosConsoleFlush() { FlushHeld(); }

void DosExit(int code) {
  FlushHeld();
  // A reader that went away chose to stop reading; output lost otherwise
  // means the run did not do its job, whatever the core thinks.
  if (gLostErrno != 0 && code == 0) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%s: write error: %s\n", program_invocation_short_name,
                                std::strerror(gLostErrno));
    if (n > 0) WriteFd(STDERR_FILENO, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
    code = 1;
  }
  std::exit(code);
}
