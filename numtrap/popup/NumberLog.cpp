// The number log file.
#include "numtrap/popup/NumberLog.h"

#include <cstring>

#include "common/ExchangeFiles.h"
#include "numtrap/popup/LogNames.h"
#include "numtrap/resident/Startup.h"
#include "platform/dos/DosFile.h"
#include "platform/dos/DosNames.h"
#include "platform/dos/DosText.h"
#include "platform/tsr/Kit.h"

namespace {

constexpr std::size_t CityPartLength = 5;

static_assert(LogHeaderLine1.size() == 79 && LogHeaderLine2.size() == 79);
static_assert(LogHeaderLine1.ends_with(VersionText), "the log names the version the bar shows");

constinit FullName InUse;
constinit FullName Trying;

}  // namespace

constinit FullName DataFiles[2];

namespace {

constexpr std::string_view DataFileRefusals[2] = {"is NUMTRAP.DAT, the city table", "is the local data file"};
constexpr std::string_view NoText = "holds a NUL byte: no text";
std::string_view Refusal;  // why the last open failed, when it is ours to say

bool IsDataFileOfLoad(const FullName& log) {
  for (int i = 0; i < 2; ++i)
    if (DataFiles[i].length > 0 && DosSameFullNames(log.View(), log.id, DataFiles[i].View(), DataFiles[i].id)) {
      Refusal = DataFileRefusals[i];
      return true;
    }
  return false;
}

// No text holds a NUL byte; a data file does (looked for where a text
// writer looks: the first 64 KiB).
constexpr long NulScanBytes = 64L * 1024;

// A log that is there must be a text file we may write: a pipe, a device or
// a read-only file would lose every line, a data file would be spoilt.
bool UsableLog(std::string_view name) {
  DosFile f;
  if (!DosOpenFileRead(f, name)) return false;
  const bool text = !DosReadHoldsByte(f, 0, NulScanBytes) && !f.failed;
  if (!text && !f.failed) Refusal = NoText;
  DosClose(f);
  if (!text || !DosOpenExisting(f, name)) return false;
  DosClose(f);
  return true;
}

// Makes sure the file exists; the header goes into a new one, whole or not at all.
bool MakeSureOfLog(std::string_view name, bool found = false) {
  static constexpr std::string_view Header[] = {LogHeaderLine1, LogHeaderLine2};
  // one found when its name was made full is checked at once; should it be gone
  // since, it is made as if it never was
  if (found && UsableLog(name)) return true;
  // A log that is there, or that another program makes meanwhile, is kept.
  DosNewFile made = DosStoreNewText(name, Header, 2);
  return made == DosNewFile::Exists ? UsableLog(name) : made == DosNewFile::Created;
}

// The data files as they are now: one may have been replaced since the load.
// A call of its own, so that its full name is off the stack before the open
// goes deeper (on DOS the pop-up's stack is small).
[[gnu::noinline]] void RetakeDataFileIds() {
  for (FullName& data : DataFiles) {
    FullName now;
    if (data.length > 0 && now.Take(data.View())) data.id = now.id;
    else data.id = DosFileId{};
  }
}

}  // namespace

void OpenLogNamed(std::string_view nativeName, bool& failed) {
  Refusal = {};
  failed = !Trying.Take(nativeName) || IsDataFileOfLoad(Trying) || !MakeSureOfLog(Trying.View(), Trying.id.exists);
  if (failed) return;
  std::memcpy(InUse.text, Trying.text, Trying.length);
  InUse.length = Trying.length;
}

void OpenLog(bool& failed) {
  RetakeDataFileIds();
  // the typed characters as the system spells names
  char native[FileNameMax * DosTextBytesMax + DosLineEndBytesMax];
  const std::size_t n = DosTextToOutside(OutputFileName.View(), false, native);
  OpenLogNamed(std::string_view(native, n), failed);
}

void ReopenLog(bool& failed) { failed = InUse.length == 0 || !MakeSureOfLog(InUse.View()); }

std::string_view LogName() { return InUse.View(); }

std::string_view LogRefusal() { return Refusal; }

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
  // The line whole, so that it goes out in one piece; its characters are
  // written as glyphs, so nothing in it can end it or reach a terminal raw.
  ShortString<255> line = number;
  line.Append(' ');
  line.Append(LogFlags(isLocal, isNwk, cityCode).View());
  line.Append(' ');
  line.Append(description);
  std::string_view name = InUse.View();
  // A missing log is made empty; one that is there, or that another program
  // makes meanwhile, is appended to and never emptied.
  bool ok = !name.empty() &&
            (DosFileExists(name) || DosStoreNewFile(name, nullptr, 0) != DosNewFile::Failed) &&
            DosAppendTextLine(name, line.View());
  // A lost line is never silent.
  if (!ok) KitRefusalTone();
  return ok;
}

void ResetNumberLog() {
  InUse.length = 0;
  Trying.length = 0;
  for (FullName& data : DataFiles) data.length = 0;
  Refusal = {};
}
