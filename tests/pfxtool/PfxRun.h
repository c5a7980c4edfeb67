#pragma once
// Runs the built build/pfxtool in the current directory with exact
// arguments (no shell) and captures what it writes.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/PrefixRecord.h"

extern char** environ;

// The 146 bytes of a local data file.
inline std::string Dat(int area, std::string_view city, const std::vector<int>& prefixes) {
  PrefixRecord r;
  r.AreaCode = static_cast<std::int16_t>(area);
  r.CityCode = city;
  for (int p : prefixes) AddPrefix(r, p);
  std::uint8_t block[LocalFormSize];
  EncodeLocalForm(r, block);
  return std::string(reinterpret_cast<const char*>(block), sizeof block);
}

struct PfxResult {
  std::string out;   // standard output
  std::string err;   // standard error
  int status = -1;   // exit code; -1 when it did not exit normally
};

// Reads two pipes to their ends, whichever writes.
inline void ReadBoth(int outFd, int errFd, std::string& out, std::string& err) {
  struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* into[2] = {&out, &err};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
        continue;
      }
      close(fds[i].fd);
      fds[i].fd = -1;
      --open;
    }
  }
}

// fileSizeLimit >= 0 runs the program under that file size limit, which
// makes every write to a file fail.
// stdinFd >= 0 becomes the program's standard input, stdoutFd >= 0 its
// standard output (out then stays empty).
inline PfxResult RunPfxTool(const std::vector<std::string>& args, long fileSizeLimit = -1, int stdinFd = -1,
                            int stdoutFd = -1) {
  const std::string program = std::string(NUMTRAP_BUILD_DIR) + "/pfxtool";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFd[2], errFd[2];
  if (pipe(pipeFd) != 0 || pipe(errFd) != 0) return {};
  PfxResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], 1);
    dup2(errFd[1], 2);
    if (stdinFd >= 0) dup2(stdinFd, 0);
    if (stdoutFd >= 0) dup2(stdoutFd, 1);
    for (int fd : {pipeFd[0], pipeFd[1], errFd[0], errFd[1]}) close(fd);
    if (fileSizeLimit >= 0) {
      struct rlimit lim;
      getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    alarm(60);  // the harness's bound: a run that hangs dies and fails its test
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
  }
  close(pipeFd[1]);
  close(errFd[1]);
  ReadBoth(pipeFd[0], errFd[0], result.out, result.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Every file under dir with its bytes, to compare a whole folder.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string rel = std::filesystem::relative(e.path(), dir).string();
    if (e.is_directory()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[rel] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

inline constexpr const char* Banner =
    "\n"
    "Local Data File Initializer for Num Trap 2.00\n"
    "==============================================\n"
    "\n";
