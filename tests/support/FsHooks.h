#pragma once
// Stands in for a few of the C library's file calls in one test program, so
// that a test can act at the moment a file is flushed (another program making
// a file, a disk that reports an error), see which flushes were asked for, or
// play a file system whose rename cannot refuse to replace. Include in
// exactly one file of a test program; call FsHooksReset() in every test that
// sets a hook.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

struct FsHookState {
  std::function<void(int fd)> beforeFsync;      // runs before each fsync
  std::function<void(int fd)> beforeFdatasync;  // runs before each fdatasync
  int fdatasyncError = 0;                       // errno for fdatasync to fail with
  int fdatasyncCalls = 0;
  int renameFlagsError = 0;  // errno for a renameat2 with flags (EINVAL: not supported)
};

inline FsHookState FsHooks;

inline void FsHooksReset() { FsHooks = FsHookState{}; }

extern "C" int fsync(int fd) {
  if (FsHooks.beforeFsync) FsHooks.beforeFsync(fd);
  return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
  ++FsHooks.fdatasyncCalls;
  if (FsHooks.beforeFdatasync) FsHooks.beforeFdatasync(fd);
  if (FsHooks.fdatasyncError != 0) {
    errno = FsHooks.fdatasyncError;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

extern "C" int renameat2(int olddir, const char* oldpath, int newdir, const char* newpath,
                         unsigned int flags) noexcept {
  if (flags != 0 && FsHooks.renameFlagsError != 0) {
    errno = FsHooks.renameFlagsError;
    return -1;
  }
  return static_cast<int>(syscall(SYS_renameat2, olddir, oldpath, newdir, newpath, flags));
}
