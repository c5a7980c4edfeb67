/*
 * Checks the DOS parameter list under three ways of filling it: an argv joined and split again, an
 * argv kept one to one, and a bare command tail. Each setter replaces state that the count and
 * string calls share, so every test sets its own before asking.
 */
#include "platform/dos/DosCommandTail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Params() {
  std::vector<std::string> out;
  // Parameter 0 is the program name and is not counted, so the walk runs from 1 up to the count
  // itself.
  for (int i = 1; i <= DosParamCount(); ++i) out.emplace_back(DosParamStr(i));
  return out;
}

TEST(DosCommandTail, ArgumentsAreJoinedAndSplitAgain) {
  struct Case { std::vector<const char*> argv; std::vector<std::string> params; } cases[] = {
      {{"pfxtool"}, {}},
      {{"pfxtool", "a", "x.dat"}, {"a", "x.dat"}},
      {{"pfxtool", "a x.dat", "356"}, {"a", "x.dat", "356"}},
      {{"pfxtool", "  ", "", "\t1\x01" "2\x1f" "3 "}, {"1", "2", "3"}},
      {{"pfxtool", "\xe4\xff!"}, {"\xe4\xff!"}},   // bytes above 127 are no separators
  };
  for (auto& c : cases) {
    DosSetCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(Params(), c.params);
    EXPECT_EQ(DosParamStr(0), "pfxtool");
    EXPECT_EQ(DosParamStr(DosParamCount() + 1), "");
    EXPECT_EQ(DosParamStr(-1), "");
  }
}

// On Linux each argument is one parameter, as the shell passed it.
TEST(DosCommandTail, OneParameterPerArgument) {
  std::vector<const char*> argv = {"pfxtool", "a x.dat", "", " ", "\xe4\xff!", "last"};
  DosSetArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(Params(), (std::vector<std::string>{"a x.dat", "", " ", "\xe4\xff!", "last"}));
  EXPECT_EQ(DosParamStr(0), "pfxtool");
  EXPECT_EQ(DosParamStr(6), "");
  // The new list replaces the five parameters set above; a lone program name counts as none.
  DosSetArguments(1, argv.data());
  EXPECT_EQ(DosParamCount(), 0);
}

TEST(DosCommandTail, RandomAccessAfterAWalk) {
  DosSetCommandTail(" p  detroit.dat 1 2 3 ");
  EXPECT_EQ(DosParamCount(), 5);
  EXPECT_EQ(DosParamStr(5), "3");
  // Going back or asking twice must not depend on where the previous lookup stopped.
  EXPECT_EQ(DosParamStr(2), "detroit.dat");
  EXPECT_EQ(DosParamStr(2), "detroit.dat");
  EXPECT_EQ(DosParamStr(1), "p");
  EXPECT_EQ(DosParamStr(0), "");
}

}  // namespace
