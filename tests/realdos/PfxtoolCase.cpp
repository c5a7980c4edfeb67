/*
 * Supplies one batch run of PFXTOOL and judges what it leaves on the drive. A caller puts the
 * files from Inputs on the drive, runs the lines from Batch, then hands Expect two callbacks that
 * reach the results, so nothing here depends on which emulator ran them. Expect runs the Linux
 * pfxtool through LinuxPfxtool to get reference data files, and compares the reports with texts
 * written out here. Batch and Expect share file names, so a change in one needs the same change in
 * the other.
 */
#include "tests/realdos/PfxtoolCase.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace pfxtoolcase {

namespace {

std::string DosLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The first line gives area code and city, the rest one prefix each; the listings expected below
// follow from these three prefixes.
const std::string DetroitText = DosLines({"313 DETROIT", "325", "356", "465"});

const std::string Banner = DosLines({"", "Local Data File Initializer for Num Trap 2.00",
                                     std::string(46, '='), ""});

// The Linux pfxtool on a copy of the inputs; the bytes of the file it leaves.
std::string LinuxPfxtool(const std::vector<std::string>& args, const std::string& input,
                         const std::string& inputName, const std::string& output) {
  // Each call works in a new folder of its own, so runs cannot see each other's files.
  char templ[] = "/tmp/numtrap-dos-linux-XXXXXX";
  if (!mkdtemp(templ)) return {};
  const fs::path dir = templ;
  std::ofstream(dir / inputName, std::ios::binary) << input;
  // The change of folder and the redirected output must stay in a child process; the test itself
  // keeps its own.
  const pid_t pid = fork();
  if (pid == 0) {
    // _exit ends the child at once, without running the test program's exit handlers or flushing
    // its copied buffers.
    if (chdir(dir.c_str()) != 0) _exit(127);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    // These pointers borrow from prog and args, which both live until execv; the closing null
    // marks the end of the list.
    std::vector<char*> argv;
    const std::string prog = std::string(NUMTRAP_BUILD_DIR) + "/pfxtool";
    argv.push_back(const_cast<char*>(prog.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    // Reached only when execv fails, since on success it does not return.
    _exit(127);
  }
  int status = 0;
  // Waits for the child to end, so the file is complete when read. A file that was not made gives
  // an empty string.
  waitpid(pid, &status, 0);
  std::ifstream in(dir / output, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return bytes;
}

const std::string Cities(142 * 42, '\x01');  // a city table: no local data file

// Lines that leave in the file what ERRORLEVEL the last program ended with;
// an emulator may make the file even when IF skips the command.
std::vector<std::string> KeepErrorLevel(const std::string& file) {
  // IF ERRORLEVEL n holds for n or more: 0 writes nothing, 1 writes "1", and 2 writes both "1" and
  // "2".
  return {"if errorlevel 1 echo 1 >> " + file, "if errorlevel 2 echo 2 >> " + file};
}

int ErrorLevel(const std::string& text) {
  // Looks for 2 first, because a file left by ERRORLEVEL 2 holds a 1 as well.
  return text.find('2') != std::string::npos ? 2 : text.find('1') != std::string::npos ? 1 : 0;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> Inputs() {
  return {{"DETROIT.TXT", DetroitText}, {"CITIES.DAT", Cities}};
}

std::vector<std::string> Batch() {
  std::vector<std::string> lines;
  auto add = [&](std::initializer_list<std::string> more) { lines.insert(lines.end(), more); };
  auto keep = [&](const std::string& file) {
    for (const std::string& l : KeepErrorLevel(file)) lines.push_back(l);
  };
  // The order matters, as the commands change DETROIT.DAT in turn: c makes it, MADE.DAT keeps that
  // state, a adds to it, ADDED.DAT keeps that, and r and t work on the result. Each keep must
  // directly follow its command, before another program sets ERRORLEVEL.
  add({"PFXTOOL c detroit.txt detroit.dat > C.OUT"});
  keep("C.RC");
  add({"copy DETROIT.DAT MADE.DAT > NUL",
       "PFXTOOL -d detroit.txt d.dat > D.OUT",
       "PFXTOOL -p DETROIT.DAT > P.OUT",
       "PFXTOOL /a detroit.dat 201 999 356 > A.OUT",
       "copy DETROIT.DAT ADDED.DAT > NUL",
       "PFXTOOL r DETROIT.DAT 999 150 > R.OUT",
       "PFXTOOL t DETROIT.DAT back.txt > T.OUT",
       "PFXTOOL a DETROIT.DAT 356 abc > BAD.OUT"});
  keep("BAD.RC");
  add({"PFXTOOL a NONE.DAT 356 > NONE.OUT", "PFXTOOL x > USAGE.OUT"});
  keep("USAGE.RC");
  // LIST.DAT is a fresh copy of the first state, so the comma test starts again from 325, 356 and
  // 465.
  add({"copy MADE.DAT LIST.DAT > NUL",
       "PFXTOOL a LIST.DAT 224,225 999 > COMMA.OUT",
       "PFXTOOL a CITIES.DAT 224 > CITY.OUT",
       "PFXTOOL c MADE.DAT SWAP.DAT > SWAP.OUT",
       "PFXTOOL c DETROIT.TXT detroit.txt > SAME.OUT"});
  return lines;
}

void Expect(const std::function<std::string(const std::string&)>& get,
            const std::function<bool(const std::string&)>& has) {
  EXPECT_EQ(get("MADE.DAT"), LinuxPfxtool({"c", "detroit.txt", "detroit.dat"}, DetroitText,
                                          "detroit.txt", "detroit.dat"));  // Linux: made as typed
  EXPECT_EQ(get("D.DAT"), get("MADE.DAT")) << "d is c";
  // The Linux run starts from the DOS-made file and edits it in place, so input and output have
  // the same name.
  EXPECT_EQ(get("ADDED.DAT"), LinuxPfxtool({"a", "made.dat", "201", "999", "356"}, get("MADE.DAT"),
                                           "made.dat", "made.dat"));
  EXPECT_EQ(get("C.OUT"), Banner + DosLines({"325 356 465 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Text File  : DETROIT.TXT",
                                             "Data File  : DETROIT.DAT", "",
                                             "3 Prefixes in area code"}));
  EXPECT_EQ(get("P.OUT"), Banner + DosLines({"325 356 465 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Data File  : DETROIT.DAT", "",
                                             "3 Prefixes in area code"}));
  // The count expected is of prefixes given, not of new ones: 356 was there already, so three
  // given make 3 + 2 = 5.
  EXPECT_EQ(get("A.OUT"), Banner + DosLines({"201 325 356 465 999 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Data File  : DETROIT.DAT", "",
                                             "3 Prefixes added.", "", "5 Prefixes in area code"}));
  // Here too 150 counts as removed though it was not in the file: two given, but 5 - 1 = 4 left.
  EXPECT_EQ(get("R.OUT"), Banner + DosLines({"201 325 356 465 ", "", "Area Code  : 313",
                                             "City Code  : DETROIT", "Data File  : DETROIT.DAT", "",
                                             "2 Prefixes removed.", "", "4 Prefixes in area code"}));
  EXPECT_EQ(get("BACK.TXT"), DosLines({"313 DETROIT", "201", "325", "356", "465"}));
  EXPECT_EQ(get("BAD.OUT"), Banner + DosLines({"", "Invalid Prefixes", "", ""}));
  EXPECT_EQ(get("NONE.OUT"), Banner + DosLines({"", "Invalid Data File.", "", ""}));
  EXPECT_FALSE(has("NONE.DAT"));
  // Six prefixes of three digits and a space are 24 characters, and CR LF makes 26. The argument
  // 224,225 counts as two prefixes.
  EXPECT_EQ(get("COMMA.OUT").substr(Banner.size(), 26), DosLines({"224 225 325 356 465 999 "}));
  EXPECT_EQ(get("CITY.OUT"), Banner + DosLines({"", "Invalid Data File.", "", ""}));
  EXPECT_EQ(get("CITIES.DAT"), Cities) << "a city table is never cut to one record";
  EXPECT_EQ(get("SWAP.OUT"), Banner + DosLines({"", "Invalid Input File.", "", ""}));
  EXPECT_FALSE(has("SWAP.DAT"));
  EXPECT_EQ(get("SAME.OUT"), Banner + DosLines({"", "Unable to write Data File.", "", ""}));
  EXPECT_EQ(get("DETROIT.TXT"), DetroitText) << "c does not store over the text it read";
  EXPECT_EQ(ErrorLevel(get("C.RC")), 0);
  EXPECT_EQ(ErrorLevel(get("BAD.RC")), 1);
  EXPECT_EQ(ErrorLevel(get("USAGE.RC")), 2);
  // 66 is the length of the usage line with its CR LF; what follows it is not compared.
  EXPECT_EQ(get("USAGE.OUT").substr(0, Banner.size() + 66),
            Banner + "Usage:  PFXTOOL  <Command>  <Filename1>  [Filename2]  [Prefixes]\r\n");
}

}  // namespace pfxtoolcase
