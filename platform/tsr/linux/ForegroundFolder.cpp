#include "platform/tsr/linux/ForegroundFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/DosNames.h"

namespace termhost {
namespace {

int held = -1;  // the folder followed now

// True when every user id of the process (real, effective, saved, file
// system) is ours. proc is its /proc folder, so a reused number cannot answer.
bool RunsAsUs(int proc) {
  const int fd = openat(proc, "status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[4096];
  ssize_t n;
  do n = read(fd, text, sizeof text - 1); while (n < 0 && errno == EINTR);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  const char* line = std::strstr(text, "\nUid:");
  if (!line) return false;
  unsigned long ids[4];
  if (std::sscanf(line + 5, "%lu %lu %lu %lu", &ids[0], &ids[1], &ids[2], &ids[3]) != 4) return false;
  for (unsigned long id : ids)
    if (id != static_cast<unsigned long>(geteuid())) return false;
  return true;
}

}  // namespace

int OpenForegroundFolder(int master) {
  if (master < 0) return -1;
  const pid_t group = tcgetpgrp(master);
  if (group <= 0) return -1;
  const std::string path = "/proc/" + std::to_string(group);
  const int proc = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return -1;
  // a leader that has gone, or one of another user's, shows no folder
  int folder = RunsAsUs(proc) ? openat(proc, "cwd", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
  close(proc);
  struct stat st;
  if (folder >= 0 && (fstat(folder, &st) != 0 || st.st_nlink == 0)) {
    close(folder);  // removed: nothing can be made in it, and its name may be another's now
    folder = -1;
  }
  return folder;
}

void FollowForegroundFolder(int master) {
  ForgetForegroundFolder();
  held = OpenForegroundFolder(master);
  if (held < 0) return;
  // the open folder itself, through its descriptor's link
  if (!DosSetCurrentFolder("/proc/self/fd/" + std::to_string(held))) ForgetForegroundFolder();
}

void ForgetForegroundFolder() {
  DosSetCurrentFolder("");
  if (held >= 0) close(held);
  held = -1;
}

}  // namespace termhost
