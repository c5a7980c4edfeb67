#pragma once
// The full names the number log keeps: of the log and of the data files no
// log may be. Shared by the log's calls and the start-up that names the
// data files.
#include <cstddef>
#include <string_view>

#include "numtrap/popup/NumberLog.h"
#include "platform/dos/DosNames.h"

// A full name and, with it, whether the file exists and what identifies
// it, as found when the name was made full: comparing two of them resolves
// nothing again.
struct FullName {
  char text[LogNameMax] = {};
  std::size_t length = 0;
  DosFileId id;
  std::string_view View() const { return {text, length}; }
  bool Take(std::string_view name) {
    if (DosFullNameAndId(name, text, sizeof text, length, id)) return true;
    length = 0;
    return false;
  }
};

// The data files of this load (NUMTRAP.DAT, the local data file): a line
// appended to one would spoil it for every later load and for PFXTOOL.
extern FullName DataFiles[2];
