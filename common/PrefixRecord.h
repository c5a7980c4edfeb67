#pragma once
// The exchange record shared by NUMTRAP and PFXTOOL: an area code, a short
// city code and the set of three-digit exchange prefixes reachable under it.
//
// Two stored forms exist and are not interchangeable:
//   city form  (NUMTRAP.DAT, 142 bytes): CityCode holds at most 11 characters
//   local form (local data files, 146 bytes): CityCode holds at most 15
// Layout of both: AreaCode (int16, little-endian), CityCode length byte,
// CityCode characters, then the four 32-byte prefix sets.
#include <cstddef>
#include <cstdint>

#include "common/ByteSet.h"
#include "common/ShortString.h"

constexpr std::size_t CityFormSize = 142;
constexpr std::size_t LocalFormSize = 146;
constexpr std::size_t CityFormCityCodeMax = 11;
constexpr std::size_t LocalFormCityCodeMax = 15;
constexpr int PrefixSetCount = 4;    // four byte sets of 256 members
constexpr int PrefixLimit = 1024;    // prefixes 0 to 1023

// In memory one type serves both forms; a city-form record never holds more
// than 11 characters of CityCode. Character positions beyond the length keep
// what the stored record held (zero for a new record), so a record read and
// written back keeps its bytes.
struct PrefixRecord {
  std::int16_t AreaCode = 0;
  ShortString<LocalFormCityCodeMax> CityCode;
  ByteSet Prefixes[PrefixSetCount];   // prefix p: member p mod 256 of set p div 256
};

// The empty record: area code 0, empty city code, no prefixes.
void ClearRecord(PrefixRecord& rec);

// Prefix set operations. Values outside 0..1023 are never members; adding or
// removing one does nothing.
bool PrefixIn(const PrefixRecord& rec, int p);
void AddPrefix(PrefixRecord& rec, int p);
void RemovePrefix(PrefixRecord& rec, int p);
int CountPrefixes(const PrefixRecord& rec);
// The smallest member >= from, or -1 when there is none. Ascending walk:
//   for (int p = NextPrefix(r, 0); p >= 0; p = NextPrefix(r, p + 1)) ...
int NextPrefix(const PrefixRecord& rec, int from);

// Stored forms. A length byte above the form's capacity is read as the
// capacity: decoding never looks beyond the block. Neither program writes the
// city form; only the build tool that makes NUMTRAP.DAT does, and it writes
// at most 11 characters of CityCode.
void DecodeLocalForm(const std::uint8_t (&block)[LocalFormSize], PrefixRecord& rec);
void DecodeCityForm(const std::uint8_t (&block)[CityFormSize], PrefixRecord& rec);
void EncodeLocalForm(const PrefixRecord& rec, std::uint8_t (&block)[LocalFormSize]);
void EncodeCityForm(const PrefixRecord& rec, std::uint8_t (&block)[CityFormSize]);
