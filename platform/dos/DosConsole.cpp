#include "platform/dos/DosConsole.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

void DosConsoleWrite(std::string_view text) {
  // A reader that has gone away must not kill the program: SIGPIPE is held
  // for the write and a pending one taken back if this write raised it.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  const char* p = text.data();
  std::size_t n = text.size();
  while (n > 0) {
    const ssize_t put = write(STDOUT_FILENO, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (errno == EPIPE && !sigismember(&old, SIGPIPE)) {
        const timespec none{};
        sigtimedwait(&pipeSet, nullptr, &none);
      }
      break;  // the console is gone: the text is dropped
    }
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void DosConsoleWriteLine(std::string_view text) {
  DosConsoleWrite(text);
  DosConsoleWrite("\n");
}

void DosConsoleWriteInt(long value) {
  char digits[24];
  std::size_t i = sizeof digits;
  unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do digits[--i] = static_cast<char>('0' + v % 10); while ((v /= 10) != 0);
  if (value < 0) digits[--i] = '-';
  DosConsoleWrite(std::string_view(digits + i, sizeof digits - i));
}

void DosExit(int code) { std::exit(code); }
