// Golden runs of build/pfxtool: standard output line for line and every file
// of the folder byte for byte, for each command, each error and the listing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/PrefixRecord.h"
#include "tests/pfxtool/PfxRun.h"
#include "tests/support/TempDir.h"

namespace {

using Files = std::map<std::string, std::string>;

// Gives count consecutive values beginning with from, so Range(201, 15) is 201 to 215 and a count
// of 0 gives an empty list. The listing rows use it to fill records to just under, at and over a
// full line.
std::vector<int> Range(int from, int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(from + i);
  return v;
}

// The adjacent literals join into one string that is compared byte for byte, so the column spacing
// and the blank lines are part of what is tested. It is expected on standard error through
// BadUsage.
const std::string Usage =
    "Usage:  PFXTOOL  <Command>  <Filename1>  [Filename2]  [Prefixes]\n"
    "\n"
    "-Read Docs for information on file formats.\n"
    "-[] commands are optional.\n"
    "\n"
    "  a   - Add Prefixes:       <DataFile>  <Prefixes>\n"
    "  c,d - Create DAT:         <TextFile>  <DataFile>\n"
    "  p   - Print Prefixes:     <DataFile>\n"
    "  r   - Remove Prefixes:    <DataFile>  <Prefixes>\n"
    "  t   - Text File Create:   <DataFile>  <TextFile>\n"
    "\n"
    "Examples:\n"
    "pfxtool -a detroit.dat  356 325 465     -add 356,325,465 to DETROIT.DAT\n"
    "pfxtool -c detroit.txt  detroit.dat     -create DETROIT.DAT from DETROIT.TXT\n"
    "pfxtool -p detroit.dat                  -print DETROIT.DAT\n"
    "pfxtool -r detroit.dat  356 325 465     -remove 356,325,465 from DETROIT.DAT\n"
    "pfxtool -t detroit.dat  detroit.txt     -create DETROIT.TXT from DETROIT.DAT\n"
    "\n"
    " .DAT files are Num Trap compatible local files.\n"
    " .TXT files are text files formatted according to PFXTOOL.DOC.\n";

// The message is framed by one newline before and three after, so "Invalid Data File." becomes
// "\nInvalid Data File.\n\n\n". A full stop belongs to the message itself: p reports "Invalid File
// to be Printed" without one, t reports the same words with one.
std::string Error(const std::string& message) { return "\n" + message + "\n\n\n"; }

// What a run writes after the banner, where, and its exit status.
struct Outcome {
  std::string out;
  std::string err;
  int status = 0;
  bool why = false;  // err is followed by one line saying why: "pfxtool: NAME: reason"
  Outcome(std::string o) : out(std::move(o)) {}
  Outcome(std::string o, std::string e, int s, bool w = false) : out(std::move(o)), err(std::move(e)), status(s), why(w) {}
};
// An error message: on standard error, status 1; one about a file is
// followed by why (PfxLinux.ReasonsAfterTheMessages checks the reasons).
Outcome Failure(const std::string& message) {
  return {"", Error(message), 1, message != "Invalid Prefixes" && message != "No Prefixes specified."};
}

// The report of a command after its listing line(s).
std::string Report(const std::string& listing, int area, const std::string& city, const std::string& files,
                   int count) {
  // The first newline ends the listing line and the second leaves a blank one. The listing keeps
  // the blank after its last number, as in "325 356 465 ", and files must bring its own line ends.
  // A listing that already ends in a newline, as after 15 prefixes, therefore shows two blank
  // lines before "Area Code". An empty listing leaves just the two newlines, which is also what
  // the rows get that pass "\n" and cut the first character off.
  return listing + "\n\nArea Code  : " + std::to_string(area) + "\nCity Code  : " + city + "\n" + files +
         std::to_string(count) + " Prefixes in area code\n";
}

const std::string Detroit = Dat(313, "DETROIT", {325, 356, 465});
const std::string DetroitText = "313 DETROIT\r\n325\r\n356\r\n465\r\n";
// an exchange text of more than 146 bytes, as the sample is
const std::string LongText = [] {
  std::string t = "313 DETROIT\r\n";
  for (int p = 201; p < 260; ++p) t += std::to_string(p) + "\r\n";
  return t;
}();
const std::string DetroitTextOut = "313 DETROIT\n325\n356\n465\n";  // as t writes it
const std::string DetroitReportP = Report("325 356 465 ", 313, "DETROIT", "Data File  : DETROIT.DAT\n\n", 3);

// The table rows fill these fields by position, so the order here is part of every table. A new
// field belongs at the end with a default value, as fileSizeLimit has, or the existing rows would
// shift or stop compiling.
struct Golden {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique within its table.
  const char* name;
  // Maps a path inside the test folder to the file's bytes. A path with a slash puts the file in a
  // subfolder, which is how "X.DAT/inner" turns X.DAT into a directory.
  Files before;
  // The arguments after the program name, one string for each, with no shell between: "p
  // detroit.dat" is a single argument and gives the usage text.
  std::vector<std::string> args;
  Outcome want;                   // what follows the banner
  // A bare {} in a row is nullopt, not an empty folder; an empty folder would have to be written
  // Files{}. A row that does give files must list the unchanged ones too, as CreateExample repeats
  // detroit.txt, because the whole folder is compared.
  std::optional<Files> after;     // nullopt: every file exactly as before
  // Handed on to RunPfxTool. The rows that expect a store or a text write to fail set it to 0 and
  // leave after empty, so the old file must come through the failed write unchanged.
  long fileSizeLimit = -1;
};

// GoogleTest prints the parameter when a test fails. Without this operator it would dump the raw
// bytes of the struct instead of the row's name.
std::ostream& operator<<(std::ostream& os, const Golden& g) { return os << g.name; }

// Joins the temporary folder of TempDirTest with a table row as parameter. GoogleTest builds a new
// fixture object for each row, so rows do not depend on one another or on their order.
class GoldenRun : public TempDirTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenRun, OutputAndFiles) {
  const Golden& g = GetParam();
  for (const auto& [name, bytes] : g.before) Put(name, bytes);
  const PfxResult r = RunPfxTool(g.args, g.fileSizeLimit);
  EXPECT_EQ(r.status, g.want.status);
  ASSERT_EQ(r.out.substr(0, std::string(Banner).size()), Banner);
  EXPECT_EQ(r.out.substr(std::string(Banner).size()), g.want.out);
  if (g.want.why) {
    // the message first, as it stands, then the one line
    ASSERT_EQ(r.err.substr(0, g.want.err.size()), g.want.err);
    const std::string why = r.err.substr(g.want.err.size());
    EXPECT_TRUE(why.starts_with("pfxtool: ") && why.find('\n') == why.size() - 1) << why;
  } else {
    EXPECT_EQ(r.err, g.want.err);
  }
  EXPECT_EQ(Snapshot(dir_), g.after ? *g.after : g.before);
}

// Passed as the last argument of each instantiation below, so a test is listed as
// Frame/GoldenRun.OutputAndFiles/NoArguments rather than by its index in the table.
std::string Name(const ::testing::TestParamInfo<Golden>& info) { return info.param.name; }

// The usage text because the arguments are wrong: standard error, status 2.
const Outcome BadUsage{"", Usage, 2};

// --- the frame: usage, command letters, listing breaks, names -------------

const Golden FrameCases[] = {
    {"NoArguments", {}, {}, BadUsage, {}},
    {"OneArgument", {}, {"p"}, BadUsage, {}},
    {"BlankArgumentsAreNone", {}, {" ", "p\t"}, BadUsage, {}},
    {"ThreeCharacterCommand", {{"X.DAT", Detroit}}, {"pxy", "x.dat"}, BadUsage, {}},
    {"LongCommand", {{"X.DAT", Detroit}}, {"abc", "x.dat", "356"}, BadUsage, {}},
    {"UnknownLetter", {{"X.DAT", Detroit}}, {"x", "x.dat"}, BadUsage, {}},
    {"DashAlone", {{"X.DAT", Detroit}}, {"-", "x.dat"}, BadUsage, {}},
    {"TwoDashes", {{"X.DAT", Detroit}}, {"--", "x.dat"}, BadUsage, {}},
    {"DashDigit", {{"X.DAT", Detroit}}, {"-1", "x.dat"}, BadUsage, {}},
    {"PrintLower", {{"DETROIT.DAT", Detroit}}, {"p", "detroit.dat"}, DetroitReportP, {}},
    {"PrintDashUpper", {{"DETROIT.DAT", Detroit}}, {"-P", "detroit.dat"}, DetroitReportP, {}},
    {"PrintSlash", {{"DETROIT.DAT", Detroit}}, {"/p", "detroit.dat"}, DetroitReportP, {}},
    {"PrintTwoLetters", {{"DETROIT.DAT", Detroit}}, {"PX", "detroit.dat"}, DetroitReportP, {}},
    {"PrintIgnoresFurtherArguments", {{"DETROIT.DAT", Detroit}}, {"p", "detroit.dat", "x", "abc"}, DetroitReportP, {}},
    {"AnArgumentWithBlanksIsOneArgument", {{"DETROIT.DAT", Detroit}}, {"p detroit.dat"}, BadUsage, {}},
    {"NameWithBlanks", {{"My Cities.dat", Detroit}}, {"p", "my cities.dat"},
     Report("325 356 465 ", 313, "DETROIT", "Data File  : MY CITIES.DAT\n\n", 3), {}},
    {"LowerCaseNameFindsMixedCaseFile", {{"Detroit.Dat", Detroit}}, {"p", "detroit.dat"}, DetroitReportP, {}},
    {"LowerCaseFileFound", {{"detroit.dat", Detroit}}, {"p", "DETROIT.DAT"}, DetroitReportP, {}},
    {"NoPrefixes",
     {{"E.DAT", Dat(-1, "", {})}},
     {"p", "e.dat"},
     Report("\n", -1, "", "Data File  : E.DAT\n\n", 0).substr(1),  // no listing line at all
     {}},
    {"FifteenPrefixesOneFullLine",
     {{"F.DAT", Dat(1, "F", Range(201, 15))}},
     {"p", "f.dat"},
     Report("201 202 203 204 205 206 207 208 209 210 211 212 213 214 215 \n", 1, "F",
            "Data File  : F.DAT\n\n", 15),
     {}},
    {"SixteenPrefixes",
     {{"F.DAT", Dat(1, "F", Range(201, 16))}},
     {"p", "f.dat"},
     Report("201 202 203 204 205 206 207 208 209 210 211 212 213 214 215 \n216 ", 1, "F",
            "Data File  : F.DAT\n\n", 16),
     {}},
    {"ThirtyPrefixesAndTheEdgesOfTheSets",
     {{"F.DAT", Dat(1, "F", []{ auto v = Range(301, 27); v.insert(v.begin(), 0); v.push_back(1000); v.push_back(1023); return v; }())}},
     {"p", "f.dat"},
     Report("0 301 302 303 304 305 306 307 308 309 310 311 312 313 314 \n"
            "315 316 317 318 319 320 321 322 323 324 325 326 327 1000 1023 \n",
            1, "F", "Data File  : F.DAT\n\n", 30),
     {}},
    // the whole name finds the file; the report shows its first 20 characters
    {"LongNameUsedWholeShownCut",
     {{"abcdefghijklmnopqrstuvwxy", Detroit}, {"ABCDEFGHIJKLMNOPQRST", Dat(1, "WRONG", {})}},
     {"p", "abcdefghijklmnopqrstuvwxy"},
     Report("325 356 465 ", 313, "DETROIT", "Data File  : ABCDEFGHIJKLMNOPQRST\n\n", 3),
     {}},
    {"LongMixedCasePath",
     {{"Some/Deeper/Folder/With A Long Name/Detroit.Dat", Detroit}},
     {"p", "some/deeper/folder/with a long name/DETROIT.DAT"},
     Report("325 356 465 ", 313, "DETROIT", "Data File  : SOME/DEEPER/FOLDER/W\n\n", 3),
     {}},
    // a UTF-8 name is shown by its characters, cut at 20 of them
    {"Utf8NameCutByCharacters",
     {{"\u00e9t\u00e9-\u00e0-montr\u00e9al.dat", Detroit}},
     {"p", "\u00e9t\u00e9-\u00e0-montr\u00e9al.dat"},
     Report("325 356 465 ", 313, "DETROIT", "Data File  : \u00e9T\u00e9-\u00e0-MONTR\u00e9AL.DAT\n\n", 3),
     {}},
    {"DriveLetterAndBackslashes",
     {{"sub/dir/x.dat", Detroit}},
     {"p", "a:sub\\dir\\x.dat"},
     Report("325 356 465 ", 313, "DETROIT", "Data File  : A:SUB\\DIR\\X.DAT\n\n", 3),
     {}},
    {"ShortDataFileReadAsFarAsItGoes",
     {{"S.DAT", std::string("\x39\x01\x03" "ABC", 6)}},
     {"p", "s.dat"},
     Report("\n", 313, "ABC", "Data File  : S.DAT\n\n", 0).substr(1),
     {}},
};
// The listing rows pin the line length at 15 numbers. With 201 to 215 the line is full and has its
// own newline; with 201 to 216 the last number stands on a second line that is still open; 30
// numbers make two full lines. The name rows pin the cut at 20 characters, which affects what is
// shown and not which file is opened. LongNameUsedWholeShownCut proves this with a second file
// that bears exactly the shortened name and a different city.
INSTANTIATE_TEST_SUITE_P(Frame, GoldenRun, ::testing::ValuesIn(FrameCases), Name);

// --- add and remove ---------------------------------------------------------

const std::string Empty313 = Dat(313, "DETROIT", {});

// n is the number of prefixes given, not the number that changed, while count is what the record
// holds afterwards. AddOutOfRangeStoresAgain gives five numbers that the record does not take and
// still expects "5 Prefixes added." above "3 Prefixes in area code". Area, city and file name are
// fixed, so a row that uses this must work on DETROIT.DAT with 313 DETROIT.
std::string AddReport(const std::string& listing, int n, int count, const char* word = "added") {
  return Report(listing, 313, "DETROIT",
                "Data File  : DETROIT.DAT\n\n" + std::to_string(n) + " Prefixes " + word + ".\n\n", count);
}

const Golden PrefixCases[] = {
    {"AddExample", {{"DETROIT.DAT", Empty313}}, {"-a", "detroit.dat", "356", "325", "465"},
     AddReport("325 356 465 ", 3, 3), Files{{"DETROIT.DAT", Detroit}}},
    {"AddByteImage", {{"DETROIT.DAT", Empty313}}, {"a", "detroit.dat", "356", "325", "465"},
     AddReport("325 356 465 ", 3, 3),
     Files{{"DETROIT.DAT", std::string("\x39\x01\x07" "DETROIT", 10) + std::string(8 + 40, '\0') + "\x20" +
                               std::string(3, '\0') + "\x10" + std::string(13, '\0') + "\x02" +
                               std::string(69, '\0')}}},
    {"AddUpper", {{"DETROIT.DAT", Empty313}}, {"A", "detroit.dat", "356"}, AddReport("356 ", 1, 1),
     Files{{"DETROIT.DAT", Dat(313, "DETROIT", {356})}}},
    {"AddSlash", {{"DETROIT.DAT", Empty313}}, {"/A", "detroit.dat", "356"}, AddReport("356 ", 1, 1),
     Files{{"DETROIT.DAT", Dat(313, "DETROIT", {356})}}},
    {"AddDigitSwitch", {{"DETROIT.DAT", Empty313}}, {"1a", "detroit.dat", "356"}, AddReport("356 ", 1, 1),
     Files{{"DETROIT.DAT", Dat(313, "DETROIT", {356})}}},
    {"AddTwoLetters", {{"DETROIT.DAT", Empty313}}, {"ab", "detroit.dat", "356"}, AddReport("356 ", 1, 1),
     Files{{"DETROIT.DAT", Dat(313, "DETROIT", {356})}}},
    {"AddOutOfRangeStoresAgain", {{"DETROIT.DAT", Detroit}}, {"a", "detroit.dat", "1", "1000", "-5", "70000", "-99999"},
     AddReport("325 356 465 ", 5, 3), Files{{"DETROIT.DAT", Detroit}}},
    {"AddRangeEdgesSignsAndZeros", {{"DETROIT.DAT", Empty313}}, {"a", "detroit.dat", "2", "999", "0356", "+325", "00000000000000000000465"},
     AddReport("2 325 356 465 999 ", 5, 5), Files{{"DETROIT.DAT", Dat(313, "DETROIT", {2, 325, 356, 465, 999})}}},
    {"AddPresentCountsButChangesNothing", {{"DETROIT.DAT", Detroit}}, {"a", "detroit.dat", "356", "356"},
     AddReport("325 356 465 ", 2, 3), Files{{"DETROIT.DAT", Detroit}}},
    // a file over 146 bytes is no local data file: the city table stays whole
    {"AddRefusesAFileOfSeveralRecords", {{"DETROIT.DAT", Empty313 + Detroit}}, {"a", "detroit.dat", "500"},
     Failure("Invalid Data File."), {}},
    {"RemoveRefusesTheCityTable", {{"NUMTRAP.DAT", std::string(42 * CityFormSize, '\x01')}}, {"r", "numtrap.dat", "325"},
     Failure("Invalid Data File."), {}},
    {"AddFifo", {}, {"a", "/dev/null", "356"}, Failure("Invalid Data File."), {}},
    {"AddKeepsTheFileSpelling", {{"detroit.dat", Empty313}}, {"a", "DETROIT.DAT", "500"},
     AddReport("500 ", 1, 1), Files{{"detroit.dat", Dat(313, "DETROIT", {500})}}},
    {"AddKeepsPrefixesAbove999", {{"DETROIT.DAT", Dat(313, "DETROIT", {1000, 1023})}}, {"a", "detroit.dat", "201"},
     AddReport("201 1000 1023 ", 1, 3), Files{{"DETROIT.DAT", Dat(313, "DETROIT", {201, 1000, 1023})}}},
    {"RemoveExample", {{"DETROIT.DAT", Detroit}}, {"-r", "detroit.dat", "356", "325", "465"},
     AddReport("", 3, 0, "removed").replace(0, 1, "\n"), Files{{"DETROIT.DAT", Empty313}}},
    {"RemoveAbsentAndOutOfRange", {{"DETROIT.DAT", Detroit}}, {"r", "detroit.dat", "357", "1", "1000", "325"},
     AddReport("356 465 ", 4, 2, "removed"), Files{{"DETROIT.DAT", Dat(313, "DETROIT", {356, 465})}}},
    {"RemoveBelowTheTextRange", {{"DETROIT.DAT", Dat(313, "DETROIT", {150, 356})}}, {"r", "detroit.dat", "150"},
     AddReport("356 ", 1, 1, "removed"), Files{{"DETROIT.DAT", Dat(313, "DETROIT", {356})}}},
    {"AddNoPrefixesEvenWithoutFile", {}, {"a", "x.dat"}, Failure("No Prefixes specified."), {}},
    {"RemoveNoPrefixes", {{"X.DAT", Detroit}}, {"r", "x.dat"}, Failure("No Prefixes specified."), {}},
    {"AddMissingFileIsNotCreated", {}, {"a", "x.dat", "356"}, Failure("Invalid Data File."), {}},
    {"RemoveMissingFile", {}, {"r", "x.dat", "356"}, Failure("Invalid Data File."), {}},
    {"AddDirectory", {{"X.DAT/inner", ""}}, {"a", "x.dat", "356"}, Failure("Invalid Data File."), {}},
    {"AddInvalidAfterValid", {{"X.DAT", Empty313}}, {"a", "x.dat", "356", "abc"}, Failure("Invalid Prefixes"), {}},
    // the usage text's own example: a comma list is that many prefixes
    {"AddCommaList", {{"DETROIT.DAT", Empty313}}, {"-a", "detroit.dat", "356,325,465"},
     AddReport("325 356 465 ", 3, 3), Files{{"DETROIT.DAT", Detroit}}},
    {"RemoveCommaListAndArguments", {{"DETROIT.DAT", Detroit}}, {"r", "detroit.dat", "356,325", "1000"},
     AddReport("465 ", 3, 1, "removed"), Files{{"DETROIT.DAT", Dat(313, "DETROIT", {465})}}},
    {"AddCommaEmptyItem", {{"X.DAT", Empty313}}, {"a", "x.dat", "356,,325"}, Failure("Invalid Prefixes"), {}},
    {"AddCommaAtEnd", {{"X.DAT", Empty313}}, {"a", "x.dat", "356,"}, Failure("Invalid Prefixes"), {}},
    {"AddCommaAtStart", {{"X.DAT", Empty313}}, {"a", "x.dat", ",356"}, Failure("Invalid Prefixes"), {}},
    {"AddSemicolon", {{"X.DAT", Empty313}}, {"a", "x.dat", "356;325"}, Failure("Invalid Prefixes"), {}},
    {"AddCommaBlank", {{"X.DAT", Empty313}}, {"a", "x.dat", "356, 325"}, Failure("Invalid Prefixes"), {}},
    {"AddHex", {{"X.DAT", Empty313}}, {"a", "x.dat", "$164"}, Failure("Invalid Prefixes"), {}},
    {"AddSignAlone", {{"X.DAT", Empty313}}, {"a", "x.dat", "-"}, Failure("Invalid Prefixes"), {}},
    {"RemoveInvalid", {{"X.DAT", Detroit}}, {"r", "x.dat", "325", "3x5"}, Failure("Invalid Prefixes"), {}},
    {"AddStoreFails", {{"X.DAT", Empty313}}, {"a", "x.dat", "356"}, Failure("Unable to write Data File."), {}, 0},
    {"RemoveStoreFails", {{"X.DAT", Detroit}}, {"r", "x.dat", "356"}, Failure("Unable to write Data File."), {}, 0},
    {"PrintMissing", {}, {"p", "x.dat"}, Failure("Invalid File to be Printed"), {}},
    // a file over one record is no local data file: a text, the city table
    {"PrintRefusesALongerFile", {{"DETROIT.TXT", LongText}}, {"p", "detroit.txt"},
     Failure("Invalid File to be Printed"), {}},
    {"PrintRefusesTheCityTable", {{"NUMTRAP.DAT", std::string(42 * 142, '\x05')}}, {"p", "numtrap.dat"},
     Failure("Invalid File to be Printed"), {}},
    {"PrintTakesExactlyOneRecord", {{"D.DAT", Detroit}}, {"p", "d.dat"},
     Outcome(Report("325 356 465 ", 313, "DETROIT", "Data File  : D.DAT\n\n", 3)), {}},
};
// Two rules run through the rows above. The arguments are taken as a whole: one bad item such as
// "abc" or an empty place in "356,,325" refuses the command, and the valid prefixes beside it are
// not stored. A number that is merely out of range is no error: add takes 2 and 999 but passes
// over 1 and 1000, and still counts them.
INSTANTIATE_TEST_SUITE_P(Prefixes, GoldenRun, ::testing::ValuesIn(PrefixCases), Name);

// --- create and text -----------------------------------------------------

std::string CreateReport(const std::string& listing, int area, const std::string& city, int count,
                         const std::string& text = "D.TXT", const std::string& data = "D.DAT") {
  // The text file comes first because c reads it and writes the data file. The default names are
  // in capitals, as the report shows them, while the rows type them in lower case.
  return Report(listing, area, city, "Text File  : " + text + "\nData File  : " + data + "\n\n", count);
}
std::string TextReport(const std::string& listing, int area, const std::string& city, int count) {
  // Here the data file comes first, the reverse of CreateReport, since t reads the data file and
  // writes the text.
  return Report(listing, area, city, "Data File  : D.DAT\nText File  : D.TXT\n\n", count);
}

const Golden TextCases[] = {
    {"CreateExample", {{"detroit.txt", DetroitText}}, {"c", "detroit.txt", "detroit.dat"},
     CreateReport("325 356 465 ", 313, "DETROIT", 3, "DETROIT.TXT", "DETROIT.DAT"),
     Files{{"detroit.txt", DetroitText}, {"detroit.dat", Detroit}}},
    {"CreateWithD", {{"D.TXT", DetroitText}}, {"-d", "d.txt", "d.dat"},
     CreateReport("325 356 465 ", 313, "DETROIT", 3), Files{{"D.TXT", DetroitText}, {"d.dat", Detroit}}},
    {"CreateReplaces", {{"D.TXT", DetroitText}, {"d.dat", Empty313}}, {"c", "d.txt", "d.dat"},
     CreateReport("325 356 465 ", 313, "DETROIT", 3), Files{{"D.TXT", DetroitText}, {"d.dat", Detroit}}},
    {"CreateRefusesToReplaceSeveralRecords", {{"D.TXT", DetroitText}, {"d.dat", Empty313 + Empty313}},
     {"c", "d.txt", "d.dat"}, Failure("Unable to write Data File."), {}},
    {"CreateFromEmptyText", {{"D.TXT", ""}}, {"c", "d.txt", "d.dat"},
     CreateReport("\n", 0, "", 0).substr(1), Files{{"D.TXT", ""}, {"d.dat", Dat(0, "", {})}}},
    // editors of other systems start a text with a byte-order mark; it is no character of it
    {"CreateSkipsAByteOrderMark", {{"D.TXT", "\xEF\xBB\xBF" + DetroitText}}, {"c", "d.txt", "d.dat"},
     CreateReport("325 356 465 ", 313, "DETROIT", 3), Files{{"D.TXT", "\xEF\xBB\xBF" + DetroitText}, {"d.dat", Detroit}}},
    {"CreateByteOrderMarkOnlyFirst", {{"D.TXT", "313 DETROIT\r\n\xEF\xBB\xBF" "325\r\n"}}, {"c", "d.txt", "d.dat"},
     Failure("Invalid Input File."), {}},
    {"CreateTwoBlanksKeepLeadingBlank", {{"D.TXT", "313  DETROIT\r\n"}}, {"c", "d.txt", "d.dat"},
     CreateReport("\n", 313, " DETROIT", 0).substr(1), Files{{"D.TXT", "313  DETROIT\r\n"}, {"d.dat", Dat(313, " DETROIT", {})}}},
    {"CreateLongCityCut", {{"D.TXT", "313 A CITY NAME THAT IS LONG\r\n"}}, {"c", "d.txt", "d.dat"},
     CreateReport("\n", 313, "A CITY NAME THA", 0).substr(1),
     Files{{"D.TXT", "313 A CITY NAME THAT IS LONG\r\n"}, {"d.dat", Dat(313, "A CITY NAME THA", {})}}},
    {"CreateRangeAndRemarks",
     {{"D.TXT", "\r\n  313 DETROIT \r\n356 EAST SIDE\r\n\r\n201\r\n999\r\n200\r\n1000\r\n0\r\n356\r\n-400\r\n\r\n"}},
     {"c", "d.txt", "d.dat"},
     CreateReport("201 356 999 ", 313, "DETROIT ", 3),
     Files{{"D.TXT", "\r\n  313 DETROIT \r\n356 EAST SIDE\r\n\r\n201\r\n999\r\n200\r\n1000\r\n0\r\n356\r\n-400\r\n\r\n"},
           {"d.dat", Dat(313, "DETROIT ", {201, 356, 999})}}},
    {"CreateBareLfAndCtrlZ", {{"D.TXT", "-12 X\tY\n 0300\n\t301 x\n\x1a" "302\n"}}, {"c", "d.txt", "d.dat"},
     CreateReport("300 301 ", -12, "X\u25cbY", 2),  // a tab in a city code shows as its glyph
     Files{{"D.TXT", "-12 X\tY\n 0300\n\t301 x\n\x1a" "302\n"}, {"d.dat", Dat(-12, "X\tY", {300, 301})}}},
    {"CreateAreaCodeAlone", {{"D.TXT", "313\r\n400\r\n"}}, {"c", "d.txt", "d.dat"},
     CreateReport("400 ", 313, "", 1), Files{{"D.TXT", "313\r\n400\r\n"}, {"d.dat", Dat(313, "", {400})}}},
    {"CreateNoSeparatorAtEnd", {{"D.TXT", "313"}}, {"c", "d.txt", "d.dat"},
     CreateReport("\n", 313, "", 0).substr(1), Files{{"D.TXT", "313"}, {"d.dat", Dat(313, "", {})}}},
    {"CreateLastLineWithoutLineEnd", {{"D.TXT", "313 D\r\n400"}}, {"c", "d.txt", "d.dat"},
     CreateReport("400 ", 313, "D", 1), Files{{"D.TXT", "313 D\r\n400"}, {"d.dat", Dat(313, "D", {400})}}},
    {"CreateMissingText", {{"D.DAT", Detroit}}, {"c", "d.txt", "d.dat"}, Failure("Invalid Input File."), {}},
    {"CreateMissingDataName", {{"D.TXT", DetroitText}}, {"c", "d.txt"}, BadUsage, {}},
    {"CreateBadHeader", {{"D.TXT", "DETROIT 313\r\n356\r\n"}, {"D.DAT", Detroit}}, {"c", "d.txt", "d.dat"},
     Failure("Invalid Input File."), {}},
    {"CreateHeaderTooBig", {{"D.TXT", "40000 X\r\n356\r\n"}}, {"c", "d.txt", "d.dat"}, Failure("Invalid Input File."), {}},
    {"CreateCommaPrefix", {{"D.TXT", "313 D\r\n356,325\r\n"}, {"D.DAT", Detroit}}, {"c", "d.txt", "d.dat"},
     Failure("Invalid Input File."), {}},
    {"CreatePrefixTooBig", {{"D.TXT", "313 D\r\n356\r\n99999\r\n"}}, {"c", "d.txt", "d.dat"}, Failure("Invalid Input File."), {}},
    {"CreateHexPrefix", {{"D.TXT", "313 D\r\n$164\r\n"}}, {"c", "d.txt", "d.dat"}, Failure("Invalid Input File."), {}},
    {"CreateStoreFails", {{"D.TXT", DetroitText}, {"D.DAT", Empty313}}, {"c", "d.txt", "d.dat"},
     Failure("Unable to write Data File."), {}, 0},
    {"CreateIntoDirectory", {{"D.TXT", DetroitText}, {"D.DAT/x", ""}}, {"c", "d.txt", "d.dat"},
     Failure("Unable to write Data File."), {}},
    {"TextExample", {{"D.DAT", Dat(313, "DETROIT", {465, 325, 356})}}, {"t", "d.dat", "d.txt"},
     TextReport("325 356 465 ", 313, "DETROIT", 3), Files{{"D.DAT", Detroit}, {"d.txt", DetroitTextOut}}},
    {"TextEmptyCityAndOddPrefixes", {{"D.DAT", Dat(-7, "", {0, 150, 1023})}}, {"-T", "d.dat", "d.txt"},
     TextReport("0 150 1023 ", -7, "", 3), Files{{"D.DAT", Dat(-7, "", {0, 150, 1023})}, {"d.txt", "-7 \n0\n150\n1023\n"}}},
    {"TextReplacesExisting", {{"D.DAT", Detroit}, {"d.txt", "old text that is longer than the new one\r\n"}}, {"t", "d.dat", "d.txt"},
     TextReport("325 356 465 ", 313, "DETROIT", 3), Files{{"D.DAT", Detroit}, {"d.txt", DetroitTextOut}}},
    {"TextMissingData", {}, {"t", "d.dat", "d.txt"}, Failure("Invalid File to be Printed."), {}},
    {"TextRefusesALongerFile", {{"DETROIT.TXT", LongText}}, {"t", "detroit.txt", "x.txt"},
     Failure("Invalid File to be Printed."), {}},
    {"TextMissingTextName", {{"D.DAT", Detroit}}, {"t", "d.dat"}, BadUsage, {}},
    {"TextIntoDirectory", {{"D.DAT", Detroit}, {"D.TXT/x", ""}}, {"t", "d.dat", "d.txt"},
     Failure("Invalid text file to be Printed to."), {}},
    {"TextIntoMissingFolder", {{"D.DAT", Detroit}}, {"t", "d.dat", "no\\d.txt"},
     Failure("Invalid text file to be Printed to."), {}},
    {"TextWriteFails", {{"D.DAT", Detroit}, {"D.TXT", "keep"}}, {"t", "d.dat", "d.txt"},
     Failure("Invalid text file to be Printed to."), {}, 0},
    {"TextToStandardOutput", {{"D.DAT", Detroit}}, {"t", "d.dat", "/dev/stdout"},
     DetroitTextOut + Report("325 356 465 ", 313, "DETROIT", "Data File  : D.DAT\nText File  : /DEV/STDOUT\n\n", 3), {}},
    {"TextToAFullDevice", {{"D.DAT", Detroit}}, {"t", "d.dat", "/dev/full"},
     Failure("Invalid text file to be Printed to."), {}},
};
// t writes whatever the record holds, so 0, 150 and 1023 appear in its text although c would not
// take them back. In TextToStandardOutput the exported text and the report share one stream, and
// the expected order is banner, text, report.
INSTANTIATE_TEST_SUITE_P(Text, GoldenRun, ::testing::ValuesIn(TextCases), Name);

// --- whole sessions ---------------------------------------------------------

using Session = TempDirTest;

TEST_F(Session, TextRoundTripKeepsTheRecord) {
  // The city ends in two blanks to show that neither direction trims them. 150 and 1000 lie just
  // outside what c accepts, so they are expected to be lost on the way back.
  Put("D.DAT", Dat(313, "MY CITY  ", {201, 250, 999, 150, 1000}));
  // These are ASSERTs because the second run reads what the first one wrote, and the comparison
  // reads what the second one wrote.
  ASSERT_EQ(RunPfxTool({"t", "d.dat", "d.txt"}).status, 0);
  ASSERT_EQ(RunPfxTool({"c", "d.txt", "e.dat"}).status, 0);
  // the same record, except the prefixes that the text reader never takes
  EXPECT_EQ(Get("e.dat"), Dat(313, "MY CITY  ", {201, 250, 999}));
}

// Files that are only read need read access alone; the commands that write
// still need to, and report as before.
TEST_F(Session, ReadOnlyInputsAreRead) {
  Put("D.DAT", Detroit);
  Put("D.TXT", DetroitText);
  std::filesystem::permissions(Path("D.DAT"), std::filesystem::perms::owner_read);
  std::filesystem::permissions(Path("D.TXT"), std::filesystem::perms::owner_read);
  const PfxResult add = RunPfxTool({"a", "d.dat", "500"});
  EXPECT_EQ(add.err, Error("Invalid Data File.") + "pfxtool: d.dat: Permission denied\n");
  EXPECT_EQ(add.status, 1);
  const PfxResult print = RunPfxTool({"p", "d.dat"});
  EXPECT_EQ(print.status, 0);
  EXPECT_EQ(print.out, Banner + Report("325 356 465 ", 313, "DETROIT", "Data File  : D.DAT\n\n", 3));
  const PfxResult create = RunPfxTool({"c", "d.txt", "d.dat"});
  EXPECT_EQ(create.err, Error("Unable to write Data File.") + "pfxtool: d.dat: Permission denied\n");
  EXPECT_EQ(create.status, 1);
  EXPECT_EQ(Get("D.DAT"), Detroit);
  EXPECT_EQ(RunPfxTool({"t", "d.dat", "x.txt"}).status, 0);
  EXPECT_EQ(Get("x.txt"), DetroitTextOut);
  EXPECT_EQ(RunPfxTool({"c", "d.txt", "new.dat"}).status, 0);
  EXPECT_EQ(Get("new.dat"), Detroit);
}

// The program is started by hand with a standard output that has no reader. The outcome to keep is
// that the stored file counts as the result and the lost report does not; a full disk, by
// contrast, is expected to give status 1.
TEST_F(Session, OutputToAClosedPipeStillStoresTheFile) {
  Put("D.TXT", DetroitText);
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  // The read end must be closed before the fork. Otherwise the child would inherit a copy, the
  // pipe would still have a reader, and writing to it would succeed.
  close(p[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    // Descriptor 1 is standard output and stays open across execl, so the program writes straight
    // into the broken pipe.
    dup2(p[1], 1);
    const std::string program = std::string(NUMTRAP_BUILD_DIR) + "/pfxtool";
    // The first "pfxtool" after the path is argv[0]. The file names are relative, so the child
    // depends on inheriting the test folder as its current directory. The cast matters because a
    // variadic call does not convert a bare null constant to the pointer type that execl looks
    // for.
    execl(program.c_str(), "pfxtool", "c", "d.txt", "d.dat", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit leaves without running the test program's exit handlers
    // or flushing its buffered output a second time, and 127 makes the status check below fail.
    _exit(127);
  }
  close(p[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program killed by SIGPIPE has not exited normally, so this is the check that catches a
  // missing treatment of that signal. The exit status on the next line has a meaning only when
  // this one holds.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Get("d.dat"), Detroit);
}

}  // namespace
