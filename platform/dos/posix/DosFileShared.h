#pragma once
// What the Linux files of the DOS services share (not a DOS interface:
// realdos has its own).
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "platform/dos/DosFile.h"

namespace dosfile {

// A file without any write permission bit is read-only, also for root, as
// the DOS read-only attribute is for every program.
inline bool IsReadOnly(const struct stat& st) { return (st.st_mode & 0222) == 0; }

// What an open asks of the entry.
enum class Want { RegularFile, AnyButDirectory, NewOrRegular };

// Opens name in its resolved directory (flags as for open). Never waits for
// a pipe's other end: the open is non-blocking, the reads and writes after
// it are not.
bool OpenAt(DosFile& f, std::string_view name, int flags, Want want);
// An empty record on handle (-1: closed), with a read-ahead buffer lent.
void Reset(DosFile& f, int handle);

ssize_t ReadSome(int fd, void* data, std::size_t n);
bool WriteAll(int fd, const void* data, std::size_t n);
// Moves the kernel position back to the logical one before a seek or write.
bool DropReadAhead(DosFile& f);
// Makes at least need bytes of read-ahead available where the file still
// has them; false when none is left.
bool Fill(DosFile& f, std::uint32_t need = 1);
inline bool IsLineEndByte(unsigned char b) { return b == '\r' || b == '\n'; }

// Finds the first Ctrl-Z of the file's last 128 bytes: f.appendStart is
// where appended text goes (the mark, or the end), f.cut holds the bytes
// from the mark to the end (none without a mark). The file is not changed.
bool FindEndMark(DosFile& f);
// The same, then cuts the file there, for DosUndoAppend to put back.
bool CutAtEndMark(DosFile& f);
// An exclusive lock on the file open for writing on fd (DosLocks.h), waited
// for a few seconds at most, or until the wait break says so.
bool LockFile(int fd);

// Why a call failed, for DosSayWhy (DosWhy.cpp). A file call runs between
// WhyBegin and WhyEnd; on the way it may note a reason of its own
// (WhyText: a folder, a pipe, a file it will not replace). When it fails,
// that reason, else the system's error (errno) at its end, is kept. WhyNow
// keeps a system error at once (a read that failed).
void WhyBegin();
void WhyText(const char* reason);
bool WhyEnd(bool ok);
void WhyNow(int err);
void ResetWhy();  // for the tests

// The lock of one append to the file open on fd: in the lock folder when one
// is set, else on the file itself. Released by UnlockAppend (or the file's close).
struct AppendLock {
  int fd = -1;       // the lock file in the lock folder; -1: the file itself is locked
  int dir = -1;
  char name[64] = {};
};
bool LockAppend(int fd, AppendLock& lock);
void UnlockAppend(AppendLock& lock);

// Signals held back for a step that must not stop halfway. A file size
// limit, or a pipe with no reader, makes the step fail instead of ending the
// program; with interrupts, the interrupt signals wait until the step is
// over, so that it either completes or leaves the old file and no temporary
// one. Only steps that cannot wait for long hold interrupts back: a program
// that waits for a lock, a pipe or a stopped terminal must still end on them.
struct HeldSignals {
  sigset_t old;
  explicit HeldSignals(bool interrupts) {
    sigset_t held;
    sigemptyset(&held);
    for (int s : {SIGXFSZ, SIGPIPE}) sigaddset(&held, s);
    if (interrupts)
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &old);
  }
  ~HeldSignals() {
    for (int s : {SIGXFSZ, SIGPIPE}) {
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, s);
      sigset_t pending;
      const timespec none{};
      if (!sigismember(&old, s) && sigpending(&pending) == 0 && sigismember(&pending, s))
        sigtimedwait(&one, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;
};

}  // namespace dosfile
