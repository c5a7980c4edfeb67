#include "platform/tsr/linux/ForegroundFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/DosNames.h"

namespace termhost {

std::string ForegroundFolder(int master) {
  if (master < 0) return {};
  const pid_t group = tcgetpgrp(master);
  if (group <= 0) return {};
  std::string folder = "/proc/" + std::to_string(group) + "/cwd";
  // a leader that has gone, or one of another user's, shows no folder
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  return folder;
}

void FollowForegroundFolder(int master) {
  if (!DosSetCurrentFolder(ForegroundFolder(master))) DosSetCurrentFolder("");
}

void ForgetForegroundFolder() { DosSetCurrentFolder(""); }

}  // namespace termhost
