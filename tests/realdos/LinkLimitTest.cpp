// The .COM linker script turns "too big for 64 KiB" into a link error, for
// the image and for the image with its stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct Case {
  const char* name;
  const char* source;
  const char* message;  // empty: links
};

// gtest calls this to show the case by name in a failure, instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DosLinkLimit : public ::testing::TestWithParam<Case> {};

// Links one object with the script; the linker's messages, or "" when it links.
std::string Link(const std::string& source, bool& linked) {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir[] = "/tmp/numtrap-link-XXXXXX";
  if (!mkdtemp(dir)) return "no folder";
  const std::string d = dir;
  std::ofstream(d + "/big.cpp") << source;
  // The redirection belongs to ld alone, and && skips ld when the compiler fails; then no log is
  // made, linked is false and the result is "".
  const std::string cmd = "g++ -m16 -march=i386 -Os -ffreestanding -fno-pic -fno-pie -c " + d + "/big.cpp -o " + d +
                          "/big.o && ld -m elf_i386 -nostdlib --no-warn-rwx-segments -T " NUMTRAP_SOURCE_DIR
                          "/platform/realdos/Com.ld -o " + d + "/big.elf " + d + "/big.o > " + d + "/log 2>&1";
  linked = std::system(cmd.c_str()) == 0;
  std::ifstream in(d + "/log");
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The folder can go only now that the log is in memory.
  std::system(("rm -rf " + d).c_str());
  return log;
}

TEST_P(DosLinkLimit, ImageAndStackWithin64KiB) {
  if (access("/usr/include/x86_64-linux-gnu/gnu/stubs-32.h", F_OK) != 0)
    GTEST_SKIP() << "g++-multilib is not installed: the DOS link is not tried";
  bool linked = false;
  const std::string log = Link(GetParam().source, linked);
  if (*GetParam().message == 0) {
    EXPECT_TRUE(linked) << log;
  } else {
    EXPECT_FALSE(linked);
    EXPECT_NE(log.find(GetParam().message), std::string::npos) << log;
  }
}

// 64 KiB is 65,536 bytes. An array of 50,000 leaves 15,536 for code and stack; 63,000 leaves
// 2,536, enough for the image but not for the stack as well; 66,000 is over by itself. The {1}
// puts that last array in initialized data, so its bytes are part of the image.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DosLinkLimit,
    ::testing::Values(
        Case{"Fits", "char big[50000]; extern \"C\" void _start() { big[1] = 1; }", ""},
        Case{"StackOutgrows", "char big[63000]; extern \"C\" void _start() { big[1] = 1; }",
             "the program and its stack do not fit in 64 KiB"},
        Case{"ImageOutgrows", "char big[66000] = {1}; extern \"C\" void _start() { big[1] = 1; }",
             "the program image does not fit in 64 KiB"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
