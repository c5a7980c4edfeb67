#pragma once
// The terminal's answers to our own queries, taken out of its input as they
// arrive, however late: they never reach the child as typing. The device
// attributes query goes out last and every terminal answers in order, so
// whatever answer form comes before that answer is ours; after it the
// terminal's answers are the child's again and nothing is filtered.
#include <cstddef>
#include <cstdint>
#include <string>

namespace termhost {

// What the answers told.
struct HintAnswers {
  bool modifyOtherKeys = false;  // CSI > 4 ; n m
  std::string version;           // the text of DCS > | text ST
  bool deviceAttributes = false; // CSI ? ... c: the last answer has come
};

// A cut-off Esc or CSI (which a key may begin too) waits this long for the rest.
inline constexpr std::int64_t AnswerHoldMs = 100;
// A terminal that never answers the device attributes: filtering ends then.
inline constexpr std::int64_t AnswerLimitMs = 10000;

struct AnswerFilter {
  bool active = false;
  std::int64_t limitMs = 0;
  std::string held;          // an answer's start cut off at the end of a read
  std::int64_t heldMs = 0;   // when it was cut off
  bool inString = false;     // inside a DCS answer: dropped up to its end
  std::string stringHead;    // its first bytes (the version's text)
  HintAnswers answers;
};

// The queries are out: answers are taken from now on.
void StartAnswers(AnswerFilter& f, std::int64_t nowMs);

// The terminal's bytes in; what is no answer (keys) appended to keys, in order.
void FilterAnswers(AnswerFilter& f, const char* bytes, std::size_t n, std::int64_t nowMs,
                   std::string& keys);

// Held bytes that waited AnswerHoldMs go on to keys; past AnswerLimitMs the
// filter ends (what it held goes on as keys).
void AnswerTimers(AnswerFilter& f, std::int64_t nowMs, std::string& keys);

// Milliseconds until AnswerTimers has something to do; -1 when nothing waits.
std::int64_t AnswerWaitMs(const AnswerFilter& f, std::int64_t nowMs);

}  // namespace termhost
