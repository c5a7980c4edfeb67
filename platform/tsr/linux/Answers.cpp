#include "platform/tsr/linux/Answers.h"

#include <string_view>

namespace termhost {
namespace {

constexpr char Esc = '\x1b';
constexpr std::size_t MaxHeld = 256;     // no answer of ours is longer
constexpr std::size_t MaxStringHead = 256;

enum class At { Cut, Key, Answer, String };

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// What begins at s[i] (an Esc): cut off, a key's Esc, an answer of len bytes
// (CSI ? ... or CSI > ..., which no key sends), or a string's start (ESC P).
At Classify(std::string_view s, std::size_t i, std::size_t& len) {
  if (i + 1 >= s.size()) return At::Cut;
  if (s[i + 1] == 'P') {
    len = 2;
    return At::String;
  }
  if (s[i + 1] != '[') return At::Key;
  if (i + 2 >= s.size()) return At::Cut;
  if (s[i + 2] != '?' && s[i + 2] != '>') return At::Key;
  for (std::size_t j = i + 3; j < s.size(); ++j) {
    auto c = static_cast<unsigned char>(s[j]);
    if (c >= 0x40 && c <= 0x7E) {
      len = j + 1 - i;
      return At::Answer;
    }
    if (c < 0x20 || c > 0x3F) return At::Key;  // broken: no answer
  }
  return At::Cut;
}

void NoteAnswer(AnswerFilter& f, std::string_view seq) {
  if (StartsWith(seq, "\x1b[>4") && seq.back() == 'm') f.answers.modifyOtherKeys = true;
  if (StartsWith(seq, "\x1b[?") && seq.back() == 'c') {
    f.answers.deviceAttributes = true;
    f.active = false;  // the last of ours: the rest is the child's
  }
}

void EndString(AnswerFilter& f) {
  if (StartsWith(f.stringHead, ">|")) f.answers.version = f.stringHead.substr(2);
  f.stringHead.clear();
  f.inString = false;
}

// Drops string bytes from s[i] to the string's end (ST, BEL, CAN, SUB, or an
// Esc that begins something else); returns where to go on.
std::size_t SkipString(AnswerFilter& f, std::string_view s, std::size_t i) {
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == Esc) {
      if (i + 1 >= s.size()) return i;  // held: ST or the next sequence
      EndString(f);
      return s[i + 1] == '\\' ? i + 2 : i;
    }
    if (c == '\a' || c == '\x18' || c == '\x1a') {
      EndString(f);
      return i + 1;
    }
    if (f.stringHead.size() < MaxStringHead) f.stringHead += c;
  }
  return i;
}

}  // namespace

void StartAnswers(AnswerFilter& f, std::int64_t nowMs) {
  f = AnswerFilter{};
  f.active = true;
  f.limitMs = nowMs + AnswerLimitMs;
}

void FilterAnswers(AnswerFilter& f, const char* bytes, std::size_t n, std::int64_t nowMs,
                   std::string& keys) {
  if (!f.active) {
    keys.append(bytes, n);
    return;
  }
  std::string all;
  all.swap(f.held);
  all.append(bytes, n);
  const std::string_view s = all;
  std::size_t i = 0;
  while (i < s.size() && f.active) {
    if (f.inString) {
      i = SkipString(f, s, i);
      if (f.inString && i < s.size()) break;  // an Esc at the end: held
      continue;
    }
    std::size_t esc = s.find(Esc, i);
    if (esc == std::string_view::npos) esc = s.size();
    keys.append(s.substr(i, esc - i));
    i = esc;
    if (i == s.size()) break;
    std::size_t len = 0;
    switch (Classify(s, i, len)) {
      case At::Cut:
        if (s.size() - i > MaxHeld) return;  // no answer is this long: dropped
        f.held.assign(s.substr(i));
        f.heldMs = nowMs;
        return;
      case At::Key:
        keys += Esc;
        i += 1;
        break;
      case At::Answer:
        NoteAnswer(f, s.substr(i, len));
        i += len;
        break;
      case At::String:
        f.inString = true;
        f.stringHead.clear();
        i += len;
        break;
    }
  }
  if (i < s.size()) {
    if (f.active)
      f.held.assign(s.substr(i)), f.heldMs = nowMs;
    else
      keys.append(s.substr(i));
  }
}

namespace {

// Held bytes that a key may begin (a lone Esc, or Esc [) go on after a
// while; the start of an answer form waits for its end.
bool HeldMayBeKey(const AnswerFilter& f) {
  return !f.held.empty() && !f.inString && (f.held == "\x1b" || f.held == "\x1b[");
}

}  // namespace

void AnswerTimers(AnswerFilter& f, std::int64_t nowMs, std::string& keys) {
  if (!f.active) return;
  if (nowMs >= f.limitMs) {
    if (!f.inString) keys += f.held;
    f.held.clear();
    f.inString = false;
    f.active = false;
    return;
  }
  if (HeldMayBeKey(f) && nowMs - f.heldMs >= AnswerHoldMs) {
    keys += f.held;
    f.held.clear();
  }
}

std::int64_t AnswerWaitMs(const AnswerFilter& f, std::int64_t nowMs) {
  if (!f.active) return -1;
  std::int64_t until = f.limitMs;
  if (HeldMayBeKey(f) && f.heldMs + AnswerHoldMs < until) until = f.heldMs + AnswerHoldMs;
  return until > nowMs ? until - nowMs : 0;
}

}  // namespace termhost
