#pragma once
// Reading and writing the two kinds of exchange file.
//
// Every open of an existing exchange file asks for read and write access,
// although it is only read: a file that may only be read counts as one that
// cannot be opened. Names go through the DOS name rules of
// platform/dos/DosNames.h (case-insensitive, '\' or '/', drive letter).
// A file shorter than the records asked for is read as far as it goes; the
// rest of the records stays zero (the empty record).
#include <string_view>

#include "common/PrefixRecord.h"

constexpr int CityTableSize = 42;
constexpr std::string_view CityTableFileName = "NUMTRAP.DAT";

// Loads the first 42 city-form records of the named file (NUMTRAP.DAT in the
// current directory by default) into table[0..41], in file order; records
// after the 42nd are not read. False, with the table emptied, when the file
// cannot be opened for reading and writing or a read fails.
bool LoadCityTable(PrefixRecord (&table)[CityTableSize],
                   std::string_view fileName = CityTableFileName);

// Loads the first local-form record of the named file; further bytes are
// ignored. False, with rec emptied, when the file cannot be opened for
// reading and writing or a read fails.
bool LoadLocalRecord(std::string_view fileName, PrefixRecord& rec);

// Stores rec as the only record of the named file (146 bytes), replacing
// any file of that name. The store is atomic: on failure (false) the old
// file is exactly as it was and no partial file is left.
bool StoreLocalRecord(std::string_view fileName, const PrefixRecord& rec);
