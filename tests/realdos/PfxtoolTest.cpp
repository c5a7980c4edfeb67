// PFXTOOL.COM in DOSBox: every command on the sample data in one run. The
// data files must equal, byte for byte, what the Linux pfxtool writes from
// the same inputs; the reports are PFXTOOL's own texts, in CR LF.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/realdos/DosBox.h"

namespace fs = std::filesystem;

namespace {

const std::string DetroitText = DosLines({"313 DETROIT", "325", "356", "465"});

const std::string Banner = DosLines({"", "Local Data File Initializer for Num Trap 2.00",
                                     std::string(46, '='), ""});

// The Linux pfxtool on a copy of the inputs; the bytes of the file it leaves.
std::string LinuxPfxtool(const std::vector<std::string>& args, const std::string& input,
                         const std::string& inputName, const std::string& output) {
  char templ[] = "/tmp/numtrap-dos-linux-XXXXXX";
  if (!mkdtemp(templ)) return {};
  const fs::path dir = templ;
  std::ofstream(dir / inputName, std::ios::binary) << input;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    const std::string prog = std::string(NUMTRAP_BUILD_DIR) + "/pfxtool";
    argv.push_back(const_cast<char*>(prog.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(dir / output, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return bytes;
}

class DosBoxPfxtool : public DosBoxTest {};

TEST_F(DosBoxPfxtool, EveryCommandOnTheSampleData) {
  Install("PFXTOOL.COM");
  Put("DETROIT.TXT", DetroitText);
  const std::string cities(142 * 42, '\x01');  // a city table: no local data file
  Put("CITIES.DAT", cities);
  ASSERT_TRUE(Run(DosLines({
      "@echo off",
      "PFXTOOL c detroit.txt detroit.dat > C.OUT", KeepErrorLevel("C.RC"),
      "copy DETROIT.DAT MADE.DAT > NUL",
      "PFXTOOL -d detroit.txt d.dat > D.OUT",
      "PFXTOOL -p DETROIT.DAT > P.OUT",
      "PFXTOOL /a detroit.dat 201 999 356 > A.OUT",
      "copy DETROIT.DAT ADDED.DAT > NUL",
      "PFXTOOL r DETROIT.DAT 999 150 > R.OUT",
      "PFXTOOL t DETROIT.DAT back.txt > T.OUT",
      "PFXTOOL a DETROIT.DAT 356 abc > BAD.OUT", KeepErrorLevel("BAD.RC"),
      "PFXTOOL a NONE.DAT 356 > NONE.OUT",
      "PFXTOOL x > USAGE.OUT", KeepErrorLevel("USAGE.RC"),
      "copy MADE.DAT LIST.DAT > NUL",
      "PFXTOOL a LIST.DAT 224,225 999 > COMMA.OUT",
      "PFXTOOL a CITIES.DAT 224 > CITY.OUT",
      "PFXTOOL c MADE.DAT SWAP.DAT > SWAP.OUT",
      "PFXTOOL c DETROIT.TXT detroit.txt > SAME.OUT",
  })));

  EXPECT_EQ(Get("MADE.DAT"), LinuxPfxtool({"c", "detroit.txt", "detroit.dat"}, DetroitText,
                                          "detroit.txt", "detroit.dat"));  // Linux: made as typed
  EXPECT_EQ(Get("D.DAT"), Get("MADE.DAT")) << "d is c";
  EXPECT_EQ(Get("ADDED.DAT"), LinuxPfxtool({"a", "made.dat", "201", "999", "356"}, Get("MADE.DAT"),
                                           "made.dat", "made.dat"));
  EXPECT_EQ(Get("C.OUT"), Banner + DosLines({"325 356 465 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Text File  : DETROIT.TXT",
                                             "Data File  : DETROIT.DAT", "",
                                             "3 Prefixes in area code"}));
  EXPECT_EQ(Get("P.OUT"), Banner + DosLines({"325 356 465 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Data File  : DETROIT.DAT", "",
                                             "3 Prefixes in area code"}));
  EXPECT_EQ(Get("A.OUT"), Banner + DosLines({"201 325 356 465 999 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Data File  : DETROIT.DAT", "",
                                             "3 Prefixes added.", "", "5 Prefixes in area code"}));
  EXPECT_EQ(Get("R.OUT"), Banner + DosLines({"201 325 356 465 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Data File  : DETROIT.DAT", "",
                                             "2 Prefixes removed.", "", "4 Prefixes in area code"}));
  EXPECT_EQ(Get("BACK.TXT"), DosLines({"313 DETROIT", "201", "325", "356", "465"}));
  EXPECT_EQ(Get("BAD.OUT"), Banner + DosLines({"", "Invalid Prefixes", "", ""}));
  EXPECT_EQ(Get("NONE.OUT"), Banner + DosLines({"", "Invalid Data File.", "", ""}));
  EXPECT_FALSE(Has("NONE.DAT"));
  EXPECT_EQ(Get("COMMA.OUT").substr(Banner.size(), 26), DosLines({"224 225 325 356 465 999 "}));
  EXPECT_EQ(Get("CITY.OUT"), Banner + DosLines({"", "Invalid Data File.", "", ""}));
  EXPECT_EQ(Get("CITIES.DAT"), cities) << "a city table is never cut to one record";
  EXPECT_EQ(Get("SWAP.OUT"), Banner + DosLines({"", "Invalid Input File.", "", ""}));
  EXPECT_FALSE(Has("SWAP.DAT"));
  EXPECT_EQ(Get("SAME.OUT"), Banner + DosLines({"", "Unable to write Data File.", "", ""}));
  EXPECT_EQ(Get("DETROIT.TXT"), DetroitText) << "c does not store over the text it read";
  EXPECT_EQ(ErrorLevel("C.RC"), 0);
  EXPECT_EQ(ErrorLevel("BAD.RC"), 1);
  EXPECT_EQ(ErrorLevel("USAGE.RC"), 2);
  EXPECT_EQ(Get("USAGE.OUT").substr(0, Banner.size() + 66),
            Banner + "Usage:  PFXTOOL  <Command>  <Filename1>  [Filename2]  [Prefixes]\r\n");
}

}  // namespace
