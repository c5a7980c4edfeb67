/*
 * Checks how prefix records are read from and written to files: one record in a local data file, a
 * run of them in the city table. The tests put hand-made bytes into a temporary directory, call
 * the loaders and stores, and then look at the decoded record, the raw bytes or the directory
 * listing. Names are looked up without regard to case, so several tests create a file in one case
 * and open it in another. An update is a pair of calls, open and then store, joined by a
 * LocalUpdate.
 */
#include "common/ExchangeFiles.h"

#include <sys/stat.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

using ExchangeFiles = TempDirTest;

// Builds a city record by hand, apart from the encoder: area code low byte first, length,
// characters from byte 3, prefix bits from byte 14. Prefix 10 sets bit 2 of byte 15. The code may
// have at most 11 characters, or it would run into the bits.
std::string CityRecordBytes(int area, std::string_view code, int prefix) {
  std::string b(CityFormSize, '\0');
  b[0] = static_cast<char>(area & 0xFF);
  b[1] = static_cast<char>((area >> 8) & 0xFF);
  b[2] = static_cast<char>(code.size());
  b.replace(3, code.size(), code);
  b[14 + prefix / 8] = static_cast<char>(1 << (prefix % 8));
  return b;
}

TEST_F(ExchangeFiles, CityTableTakesTheFirst42RecordsInOrder) {
  std::string file;
  // Area code, name and prefix differ in every record, so a wrong record size or order shows up at
  // once.
  for (int i = 1; i <= 50; ++i) file += CityRecordBytes(i, "C" + std::to_string(i), i * 10);
  Put("NUMTRAP.DAT", file);
  PrefixRecord table[CityTableSize];
  ASSERT_TRUE(LoadCityTable(table));
  for (int i = 1; i <= 42; ++i) {
    EXPECT_EQ(table[i - 1].AreaCode, i);
    EXPECT_EQ(table[i - 1].CityCode, "C" + std::to_string(i));
    EXPECT_TRUE(PrefixIn(table[i - 1], i * 10));
    EXPECT_EQ(CountPrefixes(table[i - 1]), 1);
  }
}

TEST_F(ExchangeFiles, ShortCityTableLeavesTheRestEmpty) {
  std::string file;
  for (int i = 1; i <= 40; ++i) file += CityRecordBytes(i, "X", 500);
  // The length byte says 4 but no characters follow; they read as zeros, which the checks below
  // expect.
  file += CityRecordBytes(777, "PART", 0).substr(0, 3);  // area code and length only
  Put("numtrap.dat", file);  // found whatever its case
  PrefixRecord table[CityTableSize];
  // A stale value, to show that entries beyond the end of the file are cleared.
  table[41].AreaCode = 99;
  ASSERT_TRUE(LoadCityTable(table));
  EXPECT_EQ(table[39].AreaCode, 40);
  EXPECT_EQ(table[40].AreaCode, 777);
  EXPECT_EQ(table[40].CityCode.Length(), 4u);
  EXPECT_EQ(table[40].CityCode, std::string("\0\0\0\0", 4));
  EXPECT_EQ(CountPrefixes(table[40]), 0);
  EXPECT_EQ(table[41].AreaCode, 0);
  EXPECT_TRUE(table[41].CityCode.Empty());
}

// Files that are only read need read access alone; what is not a regular
// file is no exchange file, and opening it never waits.
TEST_F(ExchangeFiles, ReadOnlyFilesLoadOtherKindsDoNot) {
  PrefixRecord table[CityTableSize];
  // Nothing has been put into the directory yet, so there is no table to find.
  EXPECT_FALSE(LoadCityTable(table));
  Put("NUMTRAP.DAT", CityRecordBytes(313, "D", 1));
  chmod(Path("NUMTRAP.DAT").c_str(), 0444);
  EXPECT_TRUE(LoadCityTable(table));
  EXPECT_EQ(table[0].AreaCode, 313);
  PrefixRecord r;
  // 0x39 + 0x01 * 256 = 313. Two bytes are enough for a record; the rest reads as empty.
  Put("RO.DAT", std::string("\x39\x01", 2));
  chmod(Path("RO.DAT").c_str(), 0444);
  EXPECT_TRUE(LoadLocalRecord("ro.dat", r));
  EXPECT_EQ(r.AreaCode, 313);
  EXPECT_FALSE(LoadLocalRecord("NOPE.DAT", r));
  // A plain open for reading would wait here for a writer, so a mistake would hang the test.
  ASSERT_EQ(mkfifo(Path("FIFO.DAT").c_str(), 0666), 0);
  for (const char* name : {"FIFO.DAT", "/dev/zero", "/dev/null", "."}) {
    EXPECT_FALSE(LoadLocalRecord(name, r)) << name;
    EXPECT_FALSE(LoadCityTable(table, name)) << name;
  }
}

TEST_F(ExchangeFiles, LocalRecordStoreAndLoad) {
  PrefixRecord r;
  r.AreaCode = 313;
  r.CityCode = "DETROIT";
  AddPrefix(r, 325);
  ASSERT_TRUE(StoreLocalRecord("detroit.dat", r));
  EXPECT_EQ(Listing(), "detroit.dat ");  // created under the name as given
  // The file has the full record size however short the city code is.
  EXPECT_EQ(Get("detroit.dat").size(), LocalFormSize);
  PrefixRecord back;
  ASSERT_TRUE(LoadLocalRecord("Detroit.Dat", back));
  EXPECT_EQ(back.AreaCode, 313);
  EXPECT_EQ(back.CityCode, "DETROIT");
  EXPECT_TRUE(PrefixIn(back, 325));
}

TEST_F(ExchangeFiles, LocalRecordReadsOnlyTheFirstRecordAndShortFilesAsFarAsTheyGo) {
  std::string two(2 * LocalFormSize, '\0');
  two[0] = 1;
  two[LocalFormSize] = 2;
  Put("TWO.DAT", two);
  PrefixRecord r;
  ASSERT_TRUE(LoadLocalRecord("TWO.DAT", r));
  EXPECT_EQ(r.AreaCode, 1);

  // The literal is split because A and B are hex digits and would be taken into the \x02 escape.
  Put("SHORT.DAT", std::string("\x39\x01\x02" "AB", 5));
  ASSERT_TRUE(LoadLocalRecord("SHORT.DAT", r));
  EXPECT_EQ(r.AreaCode, 313);
  EXPECT_EQ(r.CityCode, "AB");
  EXPECT_EQ(CountPrefixes(r), 0);

  Put("EMPTY.DAT", "");
  // An empty file loads successfully as an empty record, so the 5 must be overwritten.
  r.AreaCode = 5;
  ASSERT_TRUE(LoadLocalRecord("EMPTY.DAT", r));
  EXPECT_EQ(r.AreaCode, 0);
}

// A file over one record is no local data file (the city table is one):
// a store never cuts it down, nor writes into a pipe or a device.
TEST_F(ExchangeFiles, StoreReplacesOnlyWhatCanBeALocalDataFile) {
  // With 7 as its length byte the record is valid, and storing it again yields the same bytes, as
  // the check on ONE.DAT expects.
  const std::string many(5 * LocalFormSize, '\x07');
  Put("MANY.DAT", many);
  Put("ONE.DAT", std::string(LocalFormSize, '\x07'));
  PrefixRecord r;
  // Loading reads just the first record of the long file and succeeds; storing that same record
  // back is refused.
  ASSERT_TRUE(LoadLocalRecord("many.dat", r));
  EXPECT_FALSE(StoreLocalRecord("many.dat", r));
  EXPECT_TRUE(StoreLocalRecord("one.dat", r));
  ASSERT_EQ(mkfifo(Path("FIFO.DAT").c_str(), 0666), 0);
  EXPECT_FALSE(StoreLocalRecord("fifo.dat", r));
  EXPECT_FALSE(StoreLocalRecord("/dev/null", r));
  EXPECT_EQ(Get("MANY.DAT"), many);
  EXPECT_EQ(Get("ONE.DAT"), std::string(LocalFormSize, '\x07'));
  // No second file under the lower-case name and no leftover from the store.
  EXPECT_EQ(Listing(), "FIFO.DAT MANY.DAT ONE.DAT ");
}

TEST_F(ExchangeFiles, UpdateHoldsTheFileAndRefusesOtherKinds) {
  Put("ONE.DAT", std::string("\x39\x01", 2));
  // One byte over a record is already too long.
  Put("MANY.DAT", std::string(LocalFormSize + 1, '\0'));
  // The same object goes through three refused opens first, so a failed open must leave it fit for
  // use.
  LocalUpdate u;
  PrefixRecord r;
  EXPECT_EQ(OpenLocalUpdate("many.dat", u, r), LocalOpen::TooLong);
  EXPECT_EQ(OpenLocalUpdate("none.dat", u, r), LocalOpen::Failed);
  EXPECT_EQ(OpenLocalUpdate("/dev/null", u, r), LocalOpen::Failed);
  ASSERT_EQ(OpenLocalUpdate("one.dat", u, r), LocalOpen::Ok);
  EXPECT_EQ(r.AreaCode, 313);
  AddPrefix(r, 356);
  EXPECT_TRUE(StoreLocalUpdate(u, "one.dat", r));
  PrefixRecord back;
  ASSERT_TRUE(LoadLocalRecord("ONE.DAT", back));
  EXPECT_TRUE(PrefixIn(back, 356));
  EXPECT_EQ(Get("ONE.DAT").size(), LocalFormSize);
  EXPECT_EQ(Listing(), "MANY.DAT ONE.DAT ");
}

}  // namespace
