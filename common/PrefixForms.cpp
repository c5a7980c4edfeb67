// The two stored forms of the exchange record, read and written.
#include <cstring>

#include "common/PrefixRecord.h"

namespace {

// Offsets shared by both forms; only the width of CityCode differs.
constexpr std::size_t AreaCodeOffset = 0;
constexpr std::size_t CityLengthOffset = 2;
constexpr std::size_t CityTextOffset = 3;
constexpr std::size_t PrefixBytes = sizeof(ByteSet) * PrefixSetCount;

static_assert(sizeof(ByteSet) == 32);
static_assert(CityTextOffset + CityFormCityCodeMax + PrefixBytes == CityFormSize);
static_assert(CityTextOffset + LocalFormCityCodeMax + PrefixBytes == LocalFormSize);

// Decodes a block whose CityCode has room for `capacity` characters.
void Decode(const std::uint8_t* block, std::size_t capacity, PrefixRecord& rec) {
  ClearRecord(rec);
  rec.AreaCode = static_cast<std::int16_t>(block[AreaCodeOffset] | (block[AreaCodeOffset + 1] << 8));
  std::size_t len = block[CityLengthOffset];
  if (len > capacity) len = capacity;  // never read past the field
  // all character positions are kept, so that writing the record back
  // leaves its bytes as they were
  std::memcpy(rec.CityCode.text, block + CityTextOffset, capacity);
  rec.CityCode.len = static_cast<std::uint8_t>(len);
  std::memcpy(rec.Prefixes, block + CityTextOffset + capacity, PrefixBytes);
}

// Encodes into a block whose CityCode has room for `capacity` characters.
void Encode(const PrefixRecord& rec, std::size_t capacity, std::uint8_t* block) {
  const auto area = static_cast<std::uint16_t>(rec.AreaCode);
  block[AreaCodeOffset] = static_cast<std::uint8_t>(area & 0xFF);
  block[AreaCodeOffset + 1] = static_cast<std::uint8_t>(area >> 8);
  const std::size_t len = rec.CityCode.len < capacity ? rec.CityCode.len : capacity;
  block[CityLengthOffset] = static_cast<std::uint8_t>(len);
  std::memcpy(block + CityTextOffset, rec.CityCode.text, capacity);
  std::memcpy(block + CityTextOffset + capacity, rec.Prefixes, PrefixBytes);
}

}  // namespace

void DecodeLocalForm(const std::uint8_t (&block)[LocalFormSize], PrefixRecord& rec) {
  Decode(block, LocalFormCityCodeMax, rec);
}

void DecodeCityForm(const std::uint8_t (&block)[CityFormSize], PrefixRecord& rec) {
  Decode(block, CityFormCityCodeMax, rec);
}

void EncodeLocalForm(const PrefixRecord& rec, std::uint8_t (&block)[LocalFormSize]) {
  Encode(rec, LocalFormCityCodeMax, block);
}

void EncodeCityForm(const PrefixRecord& rec, std::uint8_t (&block)[CityFormSize]) {
  Encode(rec, CityFormCityCodeMax, block);
}
