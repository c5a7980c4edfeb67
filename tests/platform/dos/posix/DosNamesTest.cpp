/*
 * Checks how DOS names are matched to entries of a case-sensitive file system. Each test lays out
 * files in a temporary folder, resolves names through one helper and compares the spelling found.
 * A full name is also opened, to show that the file calls accept it too.
 */
#include "platform/dos/DosNames.h"

#include <gtest/gtest.h>

#include "platform/dos/DosFile.h"
#include "tests/support/TempDir.h"

namespace {

using DosNames = TempDirTest;

// Which entry a name leads to, as "dir-relative spelling" plus whether it exists.
std::string Resolve(std::string_view name) {
  DosPath p;
  if (!DosResolvePath(name, p)) return "<none>";
  // Only the last component is reported. If it is missing the name still resolves, marked new, but
  // a missing folder before it does not. The entry is copied before the path is released.
  std::string out = std::string(p.entry) + (p.exists ? "" : " (new)");
  DosReleasePath(p);
  return out;
}

TEST_F(DosNames, CaseInsensitiveOneComponentAtATime) {
  Put("Sub/Deeper/detroit.dat", "x");
  Put("UPPER.TXT", "x");
  struct Case { std::string_view name, entry; } cases[] = {
      {"DETROIT.DAT", "DETROIT.DAT (new)"},
      {"SUB\\DEEPER\\DETROIT.DAT", "detroit.dat"},
      {"sub/deeper/Detroit.Dat", "detroit.dat"},
      {"SUB\\\\DEEPER//DETROIT.DAT", "detroit.dat"},   // empty components are skipped
      {"upper.txt", "UPPER.TXT"},
      {"SUB\\NEW.DAT", "NEW.DAT (new)"},
      {"sub\\new.dat", "new.dat (new)"},               // created as given
      {"A:UPPER.TXT", "UPPER.TXT"},                    // drive letter dropped
      {"c:sub\\deeper\\detroit.dat", "detroit.dat"},
      {"NOSUCH\\X.DAT", "<none>"},
      {"UPPER.TXT\\X", "<none>"},                      // a file is no directory
      {"", "<none>"},
      {"A:", "<none>"},
      {"SUB\\", "<none>"},
      {".\\SUB\\..\\upper.txt", "UPPER.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.name), c.entry) << c.name;
}

TEST_F(DosNames, ExactSpellingWinsThenByteOrder) {
  Put("data.dat", "1");
  Put("Data.dat", "2");
  Put("DATA.DAT", "3");
  EXPECT_EQ(Resolve("DATA.DAT"), "DATA.DAT");
  EXPECT_EQ(Resolve("data.dat"), "data.dat");
  EXPECT_EQ(Resolve("DaTa.DaT"), "DATA.DAT");  // 'A' < 'a'
  std::filesystem::remove(Path("DATA.DAT"));
  // With the exact spelling gone byte order decides: 'D' is 0x44 and 'd' is 0x64.
  EXPECT_EQ(Resolve("DATA.DAT"), "Data.dat");
}

TEST_F(DosNames, AbsoluteNamesStartAtTheRoot) {
  Put("Abs/File.Txt", "x");
  std::string dos = "A:" + Path("abs").string() + "\\file.txt";
  // The temporary folder's own slashes are turned too, so the whole name is in DOS form.
  for (char& c : dos) if (c == '/') c = '\\';
  EXPECT_EQ(Resolve(dos), "File.Txt");
  DosFile f;
  EXPECT_TRUE(DosOpenRead(f, dos));
  DosClose(f);
}

}  // namespace
