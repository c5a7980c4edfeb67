// The terminal's answers to our queries taken out of its input, however they
// are cut and however late; the keys typed meanwhile go on in their order.
#include "platform/tsr/linux/Answers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace termhost {
namespace {

// Feeds the pieces at the given times; the keys that came out.
std::string Feed(AnswerFilter& f, const std::vector<std::pair<std::int64_t, std::string>>& pieces) {
  std::string keys;
  for (const auto& [at, bytes] : pieces) {
    // The timers run before the new bytes, as time has passed since the last piece: an Esc held
    // too long must go out as a key before what follows can be joined to it.
    AnswerTimers(f, at, keys);
    FilterAnswers(f, bytes.data(), bytes.size(), at, keys);
  }
  return keys;
}

TEST(Answers, CutOutOfTypedKeys) {
  AnswerFilter f;
  StartAnswers(f, 0);
  // The cursor key and the typed letters pass while the three answers are taken out. The device
  // attributes are the last answer and end the filter, so the similar sequences after them stay in
  // the keys.
  std::string keys = Feed(f, {{1, "ab\x1b[A\x1b[>4;2m\x1bP>|XTerm(379)\x1b\\c\x1b[?64;1;2c\x1b[?1;2c\x1bP>|x\x1b\\"}});
  EXPECT_TRUE(f.answers.modifyOtherKeys);
  EXPECT_EQ(f.answers.version, "XTerm(379)");
  EXPECT_TRUE(f.answers.deviceAttributes);
  EXPECT_FALSE(f.active);
  EXPECT_EQ(keys, "ab\x1b[Ac\x1b[?1;2c\x1bP>|x\x1b\\") << "after our last answer, the child's go through";
}

TEST(Answers, SplitAtEveryByte) {
  const std::string all = "q\x1bP>|WezTerm 2024\x1b\\w\x1b[>4;1m\x1b[?62;22cz";
  AnswerFilter f;
  StartAnswers(f, 0);
  std::string keys;
  // Every byte arrives at the same time and no timer runs, so the filter has to keep its place
  // within a sequence from call to call.
  for (char c : all) FilterAnswers(f, &c, 1, 5, keys);
  EXPECT_EQ(keys, "qwz");
  EXPECT_EQ(f.answers.version, "WezTerm 2024");
  EXPECT_TRUE(f.answers.modifyOtherKeys);
  EXPECT_TRUE(f.answers.deviceAttributes);
}

// The halves of the last answer come 1600 ms apart. Its start must be held all that time, or
// ";22c" would reach the program as typing.
TEST(Answers, LateAnswersNeverBecomeKeys) {
  AnswerFilter f;
  StartAnswers(f, 0);
  // 300 ms and more after the queries, the last answer split over two reads
  std::string keys = Feed(f, {{300, "ls\r"}, {900, "\x1b[?64;1;2;6"}, {2500, ";22c"}, {2600, "x"}});
  EXPECT_EQ(keys, "ls\rx");
  EXPECT_TRUE(f.answers.deviceAttributes);
}

TEST(Answers, LongUnterminatedStringIsDropped) {
  AnswerFilter f;
  StartAnswers(f, 0);
  // 1624 bytes arrive without a terminator; none may turn into keys, and the store for the version
  // must not grow with them.
  std::string keys = Feed(f, {{10, "\x1bP>|" + std::string(1024, 'v')}, {20, std::string(600, 'w')},
                             {30, "\x1b[?62c"}, {40, "echo ok\r"}});
  EXPECT_EQ(keys, "echo ok\r") << "the string ends where the next answer begins";
  EXPECT_EQ(f.answers.version.size(), 254u) << "only its head is kept";
  EXPECT_FALSE(f.active);
}

TEST(Answers, KeysThatBeginLikeAnAnswerWaitOnlyBriefly) {
  AnswerFilter f;
  StartAnswers(f, 0);
  std::string keys = Feed(f, {{10, "\x1b"}});
  EXPECT_EQ(keys, "");
  // A lone Esc may be a key or the start of an answer, so it is held for AnswerHoldMs at most and
  // released exactly when that time is up.
  EXPECT_EQ(AnswerWaitMs(f, 10), AnswerHoldMs);
  AnswerTimers(f, 10 + AnswerHoldMs, keys);
  EXPECT_EQ(keys, "\x1b") << "a lone Esc";
  // The Esc at the end is still held when x arrives 10 ms later; together they are Alt+x and pass
  // unchanged.
  keys += Feed(f, {{200, "\x1b[B\x1bOA\x1b"}, {210, "x"}});
  EXPECT_EQ(keys, "\x1b\x1b[B\x1bOA\x1bx") << "cursor keys and Alt keys pass";
  EXPECT_TRUE(f.active);
}

TEST(Answers, SilentTerminalEndsTheFilter) {
  AnswerFilter f;
  StartAnswers(f, 0);
  std::string keys = Feed(f, {{5, "\x1b[?6"}});
  // Unlike a lone Esc, "Esc [ ? 6" already looks like an answer, so it waits for the overall
  // limit, counted from the start at 0 and not from its own arrival.
  EXPECT_EQ(AnswerWaitMs(f, 5), AnswerLimitMs - 5) << "an answer's start waits for its end";
  AnswerTimers(f, AnswerLimitMs, keys);
  EXPECT_FALSE(f.active);
  // -1 means there is nothing left to wait for.
  EXPECT_EQ(AnswerWaitMs(f, AnswerLimitMs), -1);
  keys.clear();
  // Once the limit has ended the filter, even a complete answer goes through as input.
  keys = Feed(f, {{AnswerLimitMs + 1, "\x1b[?1;2c"}});
  EXPECT_EQ(keys, "\x1b[?1;2c");
}

}  // namespace
}  // namespace termhost
