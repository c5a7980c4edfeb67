// The start-up's pieces in process, over the PC model and the simulated kit.
#include "numtrap/resident/Startup.h"

#include <gmock/gmock.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include <cstring>
#include <string>

#include "numtrap/resident/Colours.h"
#include "numtrap/popup/NumberLog.h"
#include "numtrap/resident/Console.h"
#include "platform/dos/DosCommandTail.h"
#include "platform/pc/model/Adapter.h"
#include "platform/pc/Memory.h"
#include "platform/pc/Video.h"
#include "platform/tsr/sim/SimKit.h"
#include "tests/support/TempDir.h"

namespace {

// Checks the start-up's loaders, its choice of colours and console attribute, and the main routine
// by their effects on global variables. Two builders make records for data files, which tests
// write to disk and read back through the loaders into CityTable and LocalRecord. Since these
// results live in globals, the fixture resets the start-up, colours, console, kit and PC model
// before each of its tests. The main routine is called directly where it returns after installing,
// and in a child process where it ends the program.
std::string CityRecord(int area, const std::string& code) {
  // A record is 142 bytes: area code in two, code length in one, eleven for the code, then 128
  // bytes of prefix bits from offset 14.
  std::string rec(142, '\0');
  rec[0] = static_cast<char>(area & 0xFF);
  rec[1] = static_cast<char>(area >> 8);
  rec[2] = static_cast<char>(code.size());
  rec.replace(3, code.size(), code);
  // Prefix 356 is bit 4 of byte 44 (356 = 44 * 8 + 4), so this sets offset 58 to 0x10.
  rec[14 + 356 / 8] = static_cast<char>(1 << (356 % 8));
  return rec;
}

std::string Cities(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += CityRecord(i, "C" + std::to_string(i));
  return out;
}

class Startup : public TempDirTest {
 protected:
  // The base class goes first; the model comes up as a colour VGA, so a test that needs another
  // adapter must call ResetPc itself.
  void SetUp() override {
    TempDirTest::SetUp();
    ResetStartup();
    ResetColours();
    ResetConsole();
    SimKitReset();
    pc::ResetPc(pc::VgaColour25Adapter);
  }
};

// The cases fit one rule: drop the last four characters whatever they are, then take what follows
// the last slash or backslash, at most its last eight characters. "A:DETROIT" has nine, so the
// drive letter goes and the colon stays.
TEST(LocalDisplayName, FromThePath) {
  struct Case { const char* path; const char* name; } cases[] = {
      {"DETROIT.DAT", "DETROIT"},
      {"C:\\LOCAL\\DETROIT.DAT", "DETROIT"},
      {"A:DETROIT.DAT", ":DETROIT"},
      {"C:\\DAT\\LOCAL", "L"},
      {"C:\\LOCAL\\DATA\\DETROI", "DE"},  // a name cut to 20 characters
      {"X.DAT", "X"},
      {".DAT", ""},   // nothing before the extension
      {"DAT", ""},
      {"", ""},
      {"\\\\\\\\.DAT", ""},  // only backslashes before it
      {"ABCDEFGHIJKLMNOP.DAT", "IJKLMNOP"},
      {"/HOME/ME/DETROIT.DAT", "DETROIT"},  // Linux folders
      {"C:\\LOCAL/D.DAT", "D"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(LocalDisplayNameOf(c.path).View()), c.name) << c.path;
}

// An area code is exactly three digits: the first 2 to 9, the second 0 or 1, the third free. So
// "112" fails on its first digit and "321" on its second.
TEST(AreaCode, Rule) {
  for (const char* ok : {"212", "313", "909", "200", "919", "201"}) EXPECT_TRUE(ValidAreaCode(ok)) << ok;
  for (const char* bad : {"112", "012", "321", "31", "3130", "", "31a", "a13", "3 3", "313 "})
    EXPECT_FALSE(ValidAreaCode(bad)) << bad;
}

TEST_F(Startup, CityTableTakesTheFirst42Records) {
  struct Case { int records; std::size_t extra; int lastFilled; } cases[] = {
      {42, 0, 42}, {50, 0, 42}, {40, 0, 40}, {0, 0, 0}, {40, 20, 41},
  };
  for (const auto& c : cases) {
    // With extra 0 the substr adds nothing. The 40-record case adds 20 bytes of a 41st record: its
    // 14 header bytes and 6 bytes of bits, far short of offset 58, where 356 is stored.
    Put("NUMTRAP.DAT", Cities(c.records) + CityRecord(c.records + 1, "PART").substr(0, c.extra));
    // Without this, entries 41 and 42 from the 50-record case could pass for loaded ones in the
    // 40-record case.
    ResetStartup();
    LoadCities();
    for (int i = 1; i <= 42; ++i) {
      const PrefixRecord& rec = CityTable[i];
      if (i <= c.records) {
        EXPECT_EQ(rec.AreaCode, i) << c.records << " records, entry " << i;
        EXPECT_EQ(std::string(rec.CityCode.View()), "C" + std::to_string(i));
        EXPECT_TRUE(PrefixIn(rec, 356));
      } else if (i == c.lastFilled) {
        // 20 bytes of the next record: area code and code, no prefix bytes
        EXPECT_EQ(rec.AreaCode, i);
        EXPECT_EQ(std::string(rec.CityCode.View()), "PART");
        EXPECT_FALSE(PrefixIn(rec, 356));
      } else {
        EXPECT_EQ(rec.AreaCode, 0) << c.records << " records, entry " << i;
        EXPECT_TRUE(rec.CityCode.Empty());
        EXPECT_EQ(CountPrefixes(rec), 0);
      }
    }
  }
  EXPECT_EQ(CityTable[0].AreaCode, 0);   // outside 1..42: an empty record
  EXPECT_EQ(CityTable[43].AreaCode, 0);
}

TEST_F(Startup, ShortLocalFileFillsWhatItHolds) {
  // The local record is four bytes longer than a city record, and its prefix bits start at 18: 356
  // lands at 18 + 44 = 62, and 465 (58 * 8 + 1) at 18 + 58 = 76. The area code is 0x0139 = 313,
  // low byte first.
  std::string rec(146, '\0');
  rec[0] = 0x39;
  rec[1] = 0x01;
  rec[2] = 7;
  rec.replace(3, 7, "DETROIT");
  rec[62] = 0x10;  // 356
  rec[76] = 0x02;  // 465
  Put("DETROIT.DAT", rec.substr(0, 70));  // ends before 465's byte
  LocalFilePath = "C:DETROIT.DAT";
  LoadLocalFile("C:detroit.dat");
  EXPECT_EQ(std::string(LocalDisplayName.View()), ":DETROIT");
  EXPECT_EQ(LocalRecord.AreaCode, 313);
  EXPECT_TRUE(PrefixIn(LocalRecord, 356));
  EXPECT_FALSE(PrefixIn(LocalRecord, 465));
}

TEST_F(Startup, ColourSchemeFromTheModeAtLoadTime) {
  struct Case { std::uint8_t mode; std::uint8_t bar, alert, ok, notice, frame, key; } cases[] = {
      {3, 0x1B, 0x4F, 0x2F, 0x0F, 0x1F, 0x1E},
      {2, 0x1B, 0x4F, 0x2F, 0x0F, 0x1F, 0x1E},
      {0x13, 0x1B, 0x4F, 0x2F, 0x0F, 0x1F, 0x1E},
      {7, 0x70, 0x70, 0x70, 0x0F, 0x70, 0x70},
  };
  for (const auto& c : cases) {
    pc::SetBdaByte(pc::BdaVideoMode, c.mode);
    ChooseColours();
    pc::SetBdaByte(pc::BdaVideoMode, c.mode == 7 ? 3 : 7);  // later modes change nothing
    // Comparing vectors of int prints all six colours as numbers in one failure, where bytes would
    // print as characters.
    EXPECT_EQ((std::vector<int>{BarColor, AlertColor, OkColor, NoticeColor, FrameColor, KeyColor}),
              (std::vector<int>{c.bar, c.alert, c.ok, c.notice, c.frame, c.key}))
        << "mode " << int(c.mode);
  }
}

TEST_F(Startup, ConsoleTakesTheAttributeUnderTheCursor) {
  struct Case { std::uint8_t under, console; } cases[] = {
      {0x9E, 0x1E},  // blinking yellow on blue: the blink goes
      {0x70, 0x70},
      {0x00, 0x07},  // black on black would hide every message
      {0x80, 0x07},  // and so would blinking black on black, without the blink
  };
  for (const auto& c : cases) {
    // The cell has to be written at the cursor, since that is where the console takes its
    // attribute from.
    pc::VideoSetCursorPos(0, 4, 10);
    pc::VideoWriteCharAttr(0, 'x', c.under, 1);
    ConsoleStartup();
    EXPECT_EQ(ConsoleAttr, c.console) << int(c.under);
    EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 3);
  }
}

TEST_F(Startup, ConsoleLeavesGraphicsForMode3) {
  pc::VideoSetMode(0x04);
  ConsoleStartup();
  EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 3);
  pc::ResetPc(pc::MdaAdapter);
  ConsoleStartup();
  EXPECT_EQ(pc::BdaByte(pc::BdaVideoMode), 7);  // text modes stay
}

TEST_F(Startup, ResidentParagraphsCoverTheImage) {
  std::uint16_t paragraphs = ResidentParagraphs();
  // At least the prefix and CityTable's 42 records (on DOS the stack too:
  // tests/realdos, from the linker's symbols).
  EXPECT_GT(paragraphs, (256 + sizeof CityTable) / 16);
}

// The whole main routine with the simulated kit: the kit's installation
// succeeds and returns at once.
TEST_F(Startup, MainRoutineReachesTheInstallation) {
  Put("NUMTRAP.DAT", Cities(42));
  Put("LOCAL/DETROIT.DAT", std::string(146, '\0'));
  // An unusual number, so that CopyNumber can only match if it came from the kit.
  SimKitSetNextCopyNumber(5);
  const char* argv[] = {"numtrap", "list.txt", "313", "c:local\\detroit.dat"};
  NumtrapMain(4, argv);
  EXPECT_EQ(std::string(OutputFileName.View()), "list.txt") << "as given, for the F5 field";
  EXPECT_EQ(std::string(LogName()), std::filesystem::current_path().string() + "/list.txt");
  EXPECT_EQ(std::string(DefaultAreaCode.View()), "313");
  EXPECT_EQ(std::string(LocalFilePath.View()), "C:LOCAL\\DETROIT.DAT");
  EXPECT_EQ(std::string(LocalDisplayName.View()), "DETROIT");
  EXPECT_EQ(CopyNumber, 5);
  EXPECT_EQ(std::memcmp(ResidentId, "NUMTRAP ", 8), 0);
  EXPECT_TRUE(SimKitStarted());
  EXPECT_EQ(SimKitInstallCalls(), 1);
  SimKitInstallRecord args = SimKitInstallArgs();
  // Scan code 1Eh is the A key, and mask 6 is Control (4) plus left Shift (2): the same keys that
  // the "already been loaded" message names. Change them together.
  EXPECT_EQ(args.hotKeyScan, 0x1E);
  EXPECT_EQ(args.shiftMask, 6);
  EXPECT_EQ(args.flags, 0x10);
  EXPECT_EQ(args.paragraphs, ResidentParagraphs());
  EXPECT_TRUE(SimKitIsResident("NUMTRAP "));
}

// Two arguments: no local data file, and nothing left of an earlier value.
TEST_F(Startup, WithoutLocalFileItsNamesAreEmpty) {
  Put("NUMTRAP.DAT", Cities(42));
  // Set after the fixture's reset, so the main routine itself has to clear both names.
  LocalFilePath = "OLD.DAT";
  LocalDisplayName = "OLD";
  const char* argv[] = {"numtrap", "list.txt", "313"};
  NumtrapMain(3, argv);
  EXPECT_EQ(std::string(OutputFileName.View()), "list.txt");
  EXPECT_TRUE(LocalFilePath.Empty());
  EXPECT_TRUE(LocalDisplayName.Empty());
  EXPECT_EQ(LocalRecord.AreaCode, 0);
  EXPECT_EQ(CountPrefixes(LocalRecord), 0);
  EXPECT_EQ(SimKitInstallCalls(), 1);
}

// A main routine that ends the program, run in a child process: its status
// and what it wrote on one stream (the other goes nowhere).
enum class Stream { Out, Err };
// A death test sees only the child's stderr. To check stdout, the macro points stdout at the
// captured stderr and sends the real stderr to /dev/null. The flush comes first, or text buffered
// by the parent would end up in the captured output. Status 99 means that NumtrapMain returned,
// which fails every expected code. The child's changes to globals never reach the parent, so calls
// in a row start from the same state.
#define EXPECT_MAIN_EXITS(argc, argv, code, stream, output)        \
  EXPECT_EXIT(                                                     \
      {                                                            \
        std::fflush(stdout);                                       \
        const int nowhere = open("/dev/null", O_WRONLY);           \
        if ((stream) == Stream::Out) {                             \
          const int captured = dup(STDERR_FILENO);                 \
          dup2(nowhere, STDERR_FILENO);                            \
          dup2(captured, STDOUT_FILENO);                           \
        } else {                                                   \
          dup2(nowhere, STDOUT_FILENO);                            \
        }                                                          \
        NumtrapMain(argc, argv);                                   \
        std::exit(99);                                             \
      },                                                           \
      ::testing::ExitedWithCode(code), ::testing::Eq(output))

const std::string UsageText =
    "Usage:  NUMTRAP  <drive:\\path\\filename>  <Default A_Code>  [Local Data File]\n\n"
    "-Local Data File optional.\n";

TEST_F(Startup, SecondCopyIsRefusedBeforeTheCommandLine) {
  const std::string loaded = "Num Trap 2.00  has already been loaded.\nHit Control-LeftShift-A to activate.\n";
  SimKitAddResident("NUMTRAP ", 3);
  const char* none[] = {"numtrap"};
  const char* full[] = {"numtrap", "list.txt", "313"};
  const char* bad[] = {"numtrap", "nodir\\list.txt", "1", "2", "3"};
  const char* option[] = {"numtrap", "-x"};
  // The first pair is spelled out because it fixes the element type for the braced ones after it.
  for (auto& [argc, argv] : {std::pair{1, none}, {3, full}, {5, bad}, {2, option}}) {
    EXPECT_MAIN_EXITS(argc, argv, 0, Stream::Out, loaded) << argv[argc - 1];
    EXPECT_MAIN_EXITS(argc, argv, 0, Stream::Err, "") << argv[argc - 1];
  }
  EXPECT_EQ(Listing(), "");  // no log made
}

// Help and version are answered also while a copy is resident.
TEST_F(Startup, HelpAndVersionWhateverIsResident) {
  SimKitAddResident("NUMTRAP ", 3);
  const char* help[] = {"numtrap", "/?"};
  const char* version[] = {"numtrap", "--version"};
  EXPECT_MAIN_EXITS(2, help, 0, Stream::Out, UsageText);
  EXPECT_MAIN_EXITS(2, version, 0, Stream::Out, "Num Trap 2.00\n");
  EXPECT_MAIN_EXITS(2, version, 0, Stream::Err, "");
}

// The identifier must match in all eight characters, case included. These two differ in the last
// character and in case, so the main routine goes on to the command line and, without arguments,
// ends with the usage text and status 2.
TEST_F(Startup, OtherKitProgramsDoNotCount) {
  SimKitAddResident("NUMTRAP2", 3);
  SimKitAddResident("numtrap ", 4);
  const char* none[] = {"numtrap"};
  EXPECT_MAIN_EXITS(1, none, 2, Stream::Err, UsageText);
  EXPECT_MAIN_EXITS(1, none, 2, Stream::Out, "");
}

TEST_F(Startup, FailedInstallationIsReported) {
  // With the data file present and both arguments valid, the installation is the step that fails:
  // status 1, not the 2 of a usage error.
  Put("NUMTRAP.DAT", Cities(42));
  SimKitSetInstallFails(true);
  const char* argv[] = {"numtrap", "list.txt", "313"};
  EXPECT_MAIN_EXITS(3, argv, 1, Stream::Err, "Num Trap 2.00  Error:  TSR Init failed.\n");
  EXPECT_MAIN_EXITS(3, argv, 1, Stream::Out, "");
}

}  // namespace
