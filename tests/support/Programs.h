#pragma once
// Every program beyond the base system that a test runs is found here: its
// full path on PATH, or a test failure that names the group of
// scripts/install-deps.sh that should have installed it. The programs, their
// packages and groups are listed in tests/support/programs.txt, which
// tests/scripts holds against the groups.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#ifndef NUMTRAP_SOURCE_DIR
#error "the test folder's CMakeLists defines NUMTRAP_SOURCE_DIR"
#endif

namespace support {

struct ProgramEntry {
  std::string package, group;  // empty when the list does not hold the program
};

inline ProgramEntry ListedProgram(const std::string& name) {
  std::ifstream list(std::string(NUMTRAP_SOURCE_DIR) + "/tests/support/programs.txt");
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line);
    std::string program, package, group;
    if (!(words >> program >> package >> group) || program[0] == '#') continue;
    if (program == name) return {package, group};
  }
  return {};
}

inline std::string FindProgram(const std::string& name) {
  const ProgramEntry entry = ListedProgram(name);
  if (entry.package.empty()) {
    ADD_FAILURE() << "no group installs " << name
                  << ": add it to tests/support/programs.txt and its package to scripts/install-deps.sh";
    return {};
  }
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string full = (dir.empty() ? "." : dir) + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  ADD_FAILURE() << name << " is not installed: `scripts/install-deps.sh " << entry.group
                << "` installs it (package " << entry.package << "); `make test` runs that";
  return {};
}

}  // namespace support
