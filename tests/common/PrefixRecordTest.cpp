/*
 * Checks the set of prefixes 0 to 1023 in a record and the two byte layouts a record is stored in.
 * Prefix p is bit p % 8 of byte p / 8 in the set, which starts at byte 18 in the local form and at
 * byte 14 in the city form. The set tests add, remove and walk members; the form tests encode or
 * decode blocks and compare them with bytes written out by hand. Those offsets are the file
 * format, so a change that breaks them makes existing files unreadable.
 */
#include "common/PrefixRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// NextPrefix gives the first member at or after its argument, or -1, so going on from p + 1 lists
// the members in ascending order. After 1023 it is asked for 1024 and must answer -1.
std::vector<int> Members(const PrefixRecord& r) {
  std::vector<int> out;
  for (int p = NextPrefix(r, 0); p >= 0; p = NextPrefix(r, p + 1)) out.push_back(p);
  return out;
}

PrefixRecord Detroit() {
  PrefixRecord r;
  r.AreaCode = 313;
  r.CityCode = "DETROIT";
  for (int p : {325, 356, 465}) AddPrefix(r, p);
  return r;
}

TEST(PrefixSet, EmptyRecordHasNoMembers) {
  PrefixRecord r;
  EXPECT_EQ(CountPrefixes(r), 0);
  EXPECT_EQ(NextPrefix(r, 0), -1);
}

TEST(PrefixSet, EdgesOfTheRangeAndTheSets) {
  PrefixRecord r;
  // Both sides of a byte boundary, of the borders between the four 256-member sets, and of 999.
  // The list must stay ascending to equal what Members returns.
  const std::vector<int> edges = {0, 1, 7, 8, 255, 256, 511, 512, 767, 768, 999, 1000, 1023};
  for (int p : edges) AddPrefix(r, p);
  EXPECT_EQ(Members(r), edges);
  EXPECT_EQ(CountPrefixes(r), static_cast<int>(edges.size()));
  EXPECT_EQ(r.Prefixes[0].bits[0], 0x83);  // 0, 1, 7
  EXPECT_EQ(r.Prefixes[3].bits[31], 0x80); // 1023
  for (int p : edges) EXPECT_TRUE(PrefixIn(r, p)) << p;
  EXPECT_FALSE(PrefixIn(r, 2));
  RemovePrefix(r, 0);
  RemovePrefix(r, 1023);
  RemovePrefix(r, 500);  // absent: no change
  EXPECT_EQ(CountPrefixes(r), static_cast<int>(edges.size()) - 2);
  // The starting value itself counts as a candidate.
  EXPECT_EQ(NextPrefix(r, 1000), 1000);
  EXPECT_EQ(NextPrefix(r, 1001), -1);
}

TEST(PrefixSet, ValuesOutsideTheEncodingAreIgnored) {
  PrefixRecord r;
  // 1024 would fall in byte 128, the first one behind the set.
  for (int p : {-1, 1024, 65535, -32768}) AddPrefix(r, p);
  EXPECT_EQ(CountPrefixes(r), 0);
  EXPECT_FALSE(PrefixIn(r, -1));
  EXPECT_FALSE(PrefixIn(r, 1024));
  AddPrefix(r, 5);
  // Adding a member twice leaves one member.
  AddPrefix(r, 5);
  EXPECT_EQ(CountPrefixes(r), 1);
}

TEST(PrefixSet, Prefix356IsByte44Bit4) {
  PrefixRecord r;
  AddPrefix(r, 356);
  // 356 - 256 = 100 in the second set; 100 / 8 = 12 and 100 % 8 = 4, hence 0x10.
  EXPECT_EQ(r.Prefixes[1].bits[12], 0x10);
  // The four sets of 32 bytes must lie without gaps: 32 + 12 = 44.
  const auto* area = reinterpret_cast<const std::uint8_t*>(r.Prefixes);
  EXPECT_EQ(area[44], 0x10);
}

// Canary bytes before and after the block show that nothing is written or
// read outside it.
struct LocalImage {
  std::uint8_t before[8];
  std::uint8_t block[LocalFormSize];
  std::uint8_t after[8];
};

TEST(LocalForm, DetroitByteImage) {
  LocalImage img;
  // The fill also covers the block, so a byte the encoder leaves untouched differs from the zero
  // expected there.
  std::memset(&img, 0xCC, sizeof img);
  EncodeLocalForm(Detroit(), img.block);
  for (std::uint8_t b : img.before) EXPECT_EQ(b, 0xCC);
  for (std::uint8_t b : img.after) EXPECT_EQ(b, 0xCC);
  std::uint8_t expected[LocalFormSize] = {};
  expected[0] = 0x39;
  expected[1] = 0x01;
  expected[2] = 7;
  std::memcpy(expected + 3, "DETROIT", 7);
  // 325 is bit 5 of byte 40, at 18 + 40 = 58; 356 is bit 4 of byte 44, at 62; 465 is bit 1 of byte
  // 58, at 76.
  expected[58] = 0x20;
  expected[62] = 0x10;
  expected[76] = 0x02;
  for (std::size_t i = 0; i < LocalFormSize; ++i) EXPECT_EQ(img.block[i], expected[i]) << "byte " << i;

  PrefixRecord back;
  DecodeLocalForm(img.block, back);
  EXPECT_EQ(back.AreaCode, 313);
  EXPECT_EQ(back.CityCode, "DETROIT");
  EXPECT_EQ(Members(back), (std::vector<int>{325, 356, 465}));
}

TEST(LocalForm, NegativeAreaCodeAndLastPrefix) {
  PrefixRecord r;
  r.AreaCode = -2;
  AddPrefix(r, 1023);
  AddPrefix(r, 0);
  std::uint8_t block[LocalFormSize];
  EncodeLocalForm(r, block);
  // -2 is 0xFFFE as a 16-bit value, stored low byte first.
  EXPECT_EQ(block[0], 0xFE);
  EXPECT_EQ(block[1], 0xFF);
  EXPECT_EQ(block[18], 0x01);
  // The last byte of the set: 18 + 127.
  EXPECT_EQ(block[145], 0x80);
  PrefixRecord back;
  DecodeLocalForm(block, back);
  EXPECT_EQ(back.AreaCode, -2);
  EXPECT_EQ(Members(back), (std::vector<int>{0, 1023}));
}

TEST(LocalForm, BytesBeyondTheCityCodeSurviveARoundTrip) {
  std::uint8_t block[LocalFormSize] = {};
  block[2] = 3;
  // The fifteen characters fill the whole field. The twelve after the length of 3 are not part of
  // the code, yet the record must carry them so that encoding gives back the same block.
  std::memcpy(block + 3, "ABCxyzJUNKJUNK!", 15);
  PrefixRecord r;
  DecodeLocalForm(block, r);
  EXPECT_EQ(r.CityCode, "ABC");
  std::uint8_t again[LocalFormSize];
  EncodeLocalForm(r, again);
  EXPECT_EQ(std::memcmp(block, again, LocalFormSize), 0);
}

struct CityImage {
  std::uint8_t before[8];
  std::uint8_t block[CityFormSize];
  std::uint8_t after[8];
};

TEST(CityForm, FieldsAtTheirOffsets) {
  CityImage img;
  std::memset(&img, 0xFF, sizeof img);  // canaries that would decode as members
  std::memset(img.block, 0, sizeof img.block);
  img.block[0] = 0x39;
  img.block[1] = 0x01;
  img.block[2] = 5;
  std::memcpy(img.block + 3, "DTRWX", 5);
  img.block[14] = 0x01;   // prefix 0
  img.block[58] = 0x10;   // prefix 356
  img.block[141] = 0x80;  // prefix 1023
  PrefixRecord r;
  DecodeCityForm(img.block, r);
  EXPECT_EQ(r.AreaCode, 313);
  EXPECT_EQ(r.CityCode, "DTRWX");
  EXPECT_EQ(Members(r), (std::vector<int>{0, 356, 1023}));
}

TEST(CityForm, EncodedRecordDecodesToItself) {
  PrefixRecord r;
  r.AreaCode = -313;
  r.CityCode = "DETROIT";
  AddPrefix(r, 0);
  AddPrefix(r, 356);
  AddPrefix(r, 1023);
  std::uint8_t block[CityFormSize];
  // Set bytes that the encoder skipped would decode as extra members.
  std::memset(block, 0xAA, sizeof block);
  EncodeCityForm(r, block);
  EXPECT_EQ(block[2], 7);
  EXPECT_EQ(block[14 + 44], 0x10);  // prefix 356 right after the 11 characters
  PrefixRecord back;
  DecodeCityForm(block, back);
  EXPECT_EQ(back.AreaCode, -313);
  EXPECT_EQ(back.CityCode, "DETROIT");
  EXPECT_EQ(Members(back), (std::vector<int>{0, 356, 1023}));
}

// A local-form name does not fit: the city form keeps its first 11 characters.
TEST(CityForm, LongCityCodeIsCutToTheField) {
  PrefixRecord r;
  // With fifteen characters, the twelfth would land on byte 14 and spoil the prefix bits if it
  // were not cut.
  r.CityCode = "ABCDEFGHIJKLMNO";
  AddPrefix(r, 0);
  std::uint8_t block[CityFormSize];
  EncodeCityForm(r, block);
  EXPECT_EQ(block[2], CityFormCityCodeMax);
  EXPECT_EQ(std::memcmp(block + 3, "ABCDEFGHIJK", 11), 0);
  EXPECT_EQ(block[14], 0x01);
}

TEST(Forms, LengthByteAboveCapacityIsClamped) {
  CityImage city;
  std::memset(&city, 'Z', sizeof city);
  // The clamp keeps the code from running on into the prefix bits, which are also filled with Z
  // here.
  city.block[2] = 255;
  PrefixRecord r;
  DecodeCityForm(city.block, r);
  EXPECT_EQ(r.CityCode.Length(), CityFormCityCodeMax);
  EXPECT_EQ(r.CityCode, "ZZZZZZZZZZZ");

  LocalImage local;
  std::memset(&local, 'Q', sizeof local);
  // One more than the fifteen characters the local field holds.
  local.block[2] = 16;
  DecodeLocalForm(local.block, r);
  EXPECT_EQ(r.CityCode.Length(), LocalFormCityCodeMax);
}

TEST(Forms, CityFormReadAsLocalIsFourBytesOff) {
  // Sized for the local form, because the decoder reads 4 bytes more than a city record has.
  std::uint8_t city[LocalFormSize] = {};  // a city record followed by 4 more bytes
  city[2] = 0;
  city[14 + 44] = 0x10;  // prefix 356 in the city form
  PrefixRecord r;
  // Byte 58 is byte 40 of the set when counted from 18, so bit 4 means 40 * 8 + 4 = 324.
  DecodeLocalForm(city, r);
  EXPECT_FALSE(PrefixIn(r, 356));
  EXPECT_TRUE(PrefixIn(r, 356 - 32));  // 4 bytes earlier: 32 prefixes lower
}

}  // namespace
