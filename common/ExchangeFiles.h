#pragma once
// Reading and writing the two kinds of exchange file.
//
// Exchange files are regular files: a directory, a pipe or a device is a
// file that cannot be opened. A file that is only read needs read access
// alone. Names go through the DOS name rules of platform/dos/DosNames.h
// (whole, case-insensitive, '\' or '/', drive letter). A file shorter than
// the records asked for is read as far as it goes; the rest of the records
// stays zero (the empty record).
#include <string_view>

#include "common/PrefixRecord.h"
#include "platform/dos/DosFile.h"

constexpr int CityTableSize = 42;
constexpr std::string_view CityTableFileName = "NUMTRAP.DAT";

// Loads the first 42 city-form records of the named file (NUMTRAP.DAT in the
// current directory by default) into table[0..41], in file order, in one
// read; records after the 42nd are not read. False, with the table emptied,
// when the file cannot be opened for reading or the read fails.
bool LoadCityTable(PrefixRecord (&table)[CityTableSize],
                   std::string_view fileName = CityTableFileName);

// Loads the first local-form record of the named file; further bytes are
// ignored. False, with rec emptied, when the file cannot be opened for
// reading or the read fails.
bool LoadLocalRecord(std::string_view fileName, PrefixRecord& rec);

// The same for a file that must be a local data file, whole: one of more
// than 146 bytes (the city table, a text) is none (TooLong, rec empty).
enum class LocalOpen {
  Ok,
  Failed,    // missing, not a regular file, or not writable (updates)
  TooLong,   // over 146 bytes: not a local data file
  Busy,      // another program holds it and did not let go in time
};
LocalOpen LoadLocalDataFile(std::string_view fileName, PrefixRecord& rec);

// Stores rec as the only record of the named file (146 bytes), replacing
// any file of that name that can be a local data file: a regular file of at
// most 146 bytes (a larger one, such as the city table, is kept and the
// answer is false). The store is atomic: on failure (false) the old file is
// exactly as it was and no partial file is left.
bool StoreLocalRecord(std::string_view fileName, const PrefixRecord& rec);

// A local data file held for a read-modify-write: no other update of the
// same file, from any program, runs until this one is stored or closed.
struct LocalUpdate {
  DosFile file;
};
// Opens and locks the named local data file and reads its first record.
LocalOpen OpenLocalUpdate(std::string_view fileName, LocalUpdate& update, PrefixRecord& rec);
// Stores rec as the file's only record (as StoreLocalRecord), then lets go.
bool StoreLocalUpdate(LocalUpdate& update, std::string_view fileName, const PrefixRecord& rec);
// Lets go without storing.
void CloseLocalUpdate(LocalUpdate& update);
