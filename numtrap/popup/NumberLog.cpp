// The number log file.
#include "numtrap/popup/NumberLog.h"

#include "numtrap/resident/Startup.h"
#include "platform/dos/DosFile.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::size_t CityPartLength = 5;

// The new log in one piece, so that it is stored whole or not at all.
struct LogHeader {
  char bytes[2 * (LogHeaderLine1.size() + 2)];
  LogHeader() {
    char* p = bytes;
    for (std::string_view line : {LogHeaderLine1, LogHeaderLine2}) {
      for (char c : line) *p++ = c;
      *p++ = '\r';
      *p++ = '\n';
    }
  }
};
static_assert(LogHeaderLine1.size() == 79 && LogHeaderLine2.size() == 79);
static_assert(LogHeaderLine1.ends_with(VersionText), "the log names the version the bar shows");

// A log that exists but may not be written to would lose every line.
bool Writable(std::string_view name) {
  DosFile f;
  if (!DosOpenExisting(f, name)) return false;
  DosClose(f);
  return true;
}

// One line, written whole and on the disk; a write or flush that fails takes
// back what it wrote and leaves the log as it was, end mark included.
bool WriteRecordLine(DosFile& f, std::string_view number, std::string_view flags,
                     std::string_view description) {
  bool ok = DosWriteText(f, number) && DosWriteText(f, " ") && DosWriteText(f, flags) &&
            DosWriteText(f, " ") && DosWriteLine(f, description) && DosSync(f);
  if (!ok) DosUndoAppend(f);
  return ok;
}

}  // namespace

void OpenLog(bool& failed) {
  failed = false;
  std::string_view name = OutputFileName.View();
  static const LogHeader header;
  // A log that is there, or that another program makes meanwhile, is kept.
  DosNewFile made = DosStoreNewFile(name, header.bytes, sizeof header.bytes);
  failed = made == DosNewFile::Exists ? !Writable(name) : made == DosNewFile::Failed;
}

ShortString<8> LogFlags(bool isLocal, bool isNwk, std::string_view cityCode) {
  ShortString<8> flags = isLocal ? "! " : "  ";
  if (!isNwk) {
    flags.Append("      ");
  } else if (cityCode.size() <= CityPartLength) {
    flags.Append(cityCode);
    flags.Append(' ');
  } else {
    flags.Append(cityCode.substr(0, CityPartLength));
    flags.Append('*');
  }
  return flags;
}

bool AppendLogLine(std::string_view number, bool isLocal, bool isNwk,
                   std::string_view cityCode, std::string_view description) {
  ShortString<8> flags = LogFlags(isLocal, isNwk, cityCode);
  std::string_view name = OutputFileName.View();
  // A missing log is made empty; one that is there, or that another program
  // makes meanwhile, is appended to and never emptied.
  bool ok = DosStoreNewFile(name, nullptr, 0) != DosNewFile::Failed;
  DosFile f;
  ok = ok && DosOpenAppend(f, name);
  if (ok) {
    ok = WriteRecordLine(f, number, flags.View(), description);
    ok = DosClose(f) && ok;
  }
  // A lost line is never silent.
  if (!ok) KitRefusalTone();
  return ok;
}
