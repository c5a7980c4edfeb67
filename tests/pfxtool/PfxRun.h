#pragma once
// Runs the built build/pfxtool in the current directory with exact
// arguments (no shell) and captures what it writes.
#include <fcntl.h>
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

extern char** environ;

struct PfxResult {
  std::string out;
  int status = -1;   // exit code; -1 when it did not exit normally
};

// fileSizeLimit >= 0 runs the program under that file size limit, which
// makes every write to a file fail.
inline PfxResult RunPfxTool(const std::vector<std::string>& args, long fileSizeLimit = -1) {
  const std::string program = std::string(NUMTRAP_BUILD_DIR) + "/pfxtool";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return {};
  PfxResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], 1);
    close(pipeFd[0]);
    close(pipeFd[1]);
    if (fileSizeLimit >= 0) {
      struct rlimit lim;
      getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
  }
  close(pipeFd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<std::size_t>(n));
  close(pipeFd[0]);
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
