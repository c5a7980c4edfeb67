/*
 * Bytes queue in KeyInput::pending through FeedKeyInput, and NextKeyToken cuts one token a call
 * from the front. ScanToken judges by the first bytes whether that front is whole, unfinished or
 * malformed. An unfinished front stays queued until the timeout, when GiveUp makes a token of it.
 * A token's raw holds exactly the bytes it consumed, so erasing raw.size() bytes moves the queue
 * on. TakePlainBytes draws on the same queue without making tokens.
 */
#include "platform/tsr/linux/KeyInput.h"

#include <cstring>

namespace termhost {
namespace {

constexpr char kEsc = 0x1b;

// Outcome of looking at the front of the buffer.
enum class Scan { Complete, NeedMore, Broken };

// 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and up would pass U+10FFFF, so they give
// 0 like stray continuation bytes.
int Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A UTF-8 character at p; sets len and ch. Overlong and surrogate forms are
// broken.
Scan ScanUtf8(const std::string& s, std::size_t p, std::size_t& len, char32_t& ch) {
  auto lead = std::uint8_t(s[p]);
  int n = Utf8Length(lead);
  if (n == 0) return Scan::Broken;
  char32_t c = lead & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    if (p + i >= s.size()) return Scan::NeedMore;
    auto b = std::uint8_t(s[p + i]);
    if ((b & 0xC0) != 0x80) return Scan::Broken;
    c = (c << 6) | (b & 0x3F);
  }
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return Scan::Broken;
  len = std::size_t(n);
  ch = c;
  return Scan::Complete;
}

// An imagined ';' at the end closes the last parameter: "97:65;6" gives 97 and 6, and "1;" gives 1
// and -1. Parameters past MaxKeyParams are dropped.
void ParseParams(const std::string& s, std::size_t from, std::size_t to, KeyToken& t) {
  std::size_t p = from;
  if (p < to && s[p] >= '<' && s[p] <= '?') t.prefix = s[p++];
  t.nparams = 0;
  if (p >= to) return;
  int value = -1;
  bool sub = false;
  for (;; ++p) {
    char c = p < to ? s[p] : ';';
    if (c >= '0' && c <= '9') {
      if (!sub) value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // The clamp keeps the next multiplication by ten within int, however many digits come.
      if (value > 0xFFFFFF) value = 0xFFFFFF;
    } else if (c == ':') {
      sub = true;
    } else if (c == ';') {
      if (t.nparams < MaxKeyParams) t.params[t.nparams++] = value;
      value = -1;
      sub = false;
      if (p >= to) break;
    }
  }
}

// ESC [ ... at p (s[p] == ESC, s[p+1] == '[').
Scan ScanCsi(const std::string& s, std::size_t p, KeyToken& t) {
  std::size_t q = p + 2;
  // the Linux console's F1-F5: ESC [ [ A..E
  if (q < s.size() && s[q] == '[') {
    if (q + 1 >= s.size()) return Scan::NeedMore;
    t.final = s[q + 1];
    t.prefix = '[';
    t.raw.assign(s, p, q + 2 - p);
    return Scan::Complete;
  }
  std::size_t paramsEnd = q;
  for (; q < s.size(); ++q) {
    auto c = std::uint8_t(s[q]);
    if (q - p >= MaxKeySequence) {  // no key is this long: drop it to its end
      while (q < s.size() && std::uint8_t(s[q]) >= 0x20 && std::uint8_t(s[q]) <= 0x3F) ++q;
      if (q < s.size() && std::uint8_t(s[q]) >= 0x40 && std::uint8_t(s[q]) <= 0x7E) ++q;
      t.raw.assign(s, p, q - p);
      return Scan::Broken;
    }
    if (c >= 0x30 && c <= 0x3F) {
      if (t.intermediate) {
        t.raw.assign(s, p, q - p);
        return Scan::Broken;
      }
      paramsEnd = q + 1;
    } else if (c >= 0x20 && c <= 0x2F) {
      t.intermediate = char(c);
    } else if (c >= 0x40 && c <= 0x7E) {
      t.final = char(c);
      ParseParams(s, p + 2, paramsEnd, t);
      t.raw.assign(s, p, q + 1 - p);
      return Scan::Complete;
    } else {  // a control byte cuts the sequence; the byte stands alone
      t.raw.assign(s, p, q - p);
      return Scan::Broken;
    }
  }
  return Scan::NeedMore;
}

// What the front of the buffer holds; on Broken, t.raw holds the bytes to
// give up as Raw.
Scan ScanToken(const std::string& s, std::uint8_t notAfterEsc, KeyToken& t) {
  t = KeyToken{};
  auto b = std::uint8_t(s[0]);
  if (b != std::uint8_t(kEsc)) {
    if (b < 0x80) {
      t.kind = KeyTokenKind::Byte;
      t.ch = b;
      t.raw.assign(1, char(b));
      return Scan::Complete;
    }
    std::size_t len = 0;
    Scan r = ScanUtf8(s, 0, len, t.ch);
    t.kind = r == Scan::Complete ? KeyTokenKind::Text : KeyTokenKind::Raw;
    // A broken character gives up one byte, so scanning resumes at the next: E2 41 comes out as
    // Raw E2 and then Byte 41.
    t.raw.assign(s, 0, r == Scan::Complete ? len : 1);
    return r;
  }
  if (s.size() < 2) return Scan::NeedMore;
  char next = s[1];
  if (next == '[') {
    t.kind = KeyTokenKind::Csi;
    return ScanCsi(s, 0, t);
  }
  if (next == 'O') {
    if (s.size() < 3) return Scan::NeedMore;
    auto f = std::uint8_t(s[2]);
    if (f < 0x20 || f > 0x7E) {
      t.raw.assign(s, 0, 2);
      return Scan::Broken;
    }
    t.kind = KeyTokenKind::Ss3;
    t.final = char(f);
    t.raw.assign(s, 0, 3);
    return Scan::Complete;
  }
  // The second byte stays queued, so Esc Esc [ A gives a lone Esc and then the Up key. A
  // notAfterEsc of 0 turns the second test off.
  if (next == kEsc || (notAfterEsc && std::uint8_t(next) == notAfterEsc)) {  // the Esc stands alone
    t.kind = KeyTokenKind::Esc;
    t.raw.assign(1, kEsc);
    return Scan::Complete;
  }
  auto nb = std::uint8_t(next);
  t.kind = KeyTokenKind::Alt;
  if (nb < 0x80) {
    t.ch = nb;
    t.raw.assign(s, 0, 2);
    return Scan::Complete;
  }
  std::size_t len = 0;
  Scan r = ScanUtf8(s, 1, len, t.ch);
  if (r == Scan::Complete) {
    t.raw.assign(s, 0, 1 + len);
  } else if (r == Scan::Broken) {
    // What follows the Esc is no character, so the Esc goes out alone and the next byte comes
    // after it as Raw.
    t = KeyToken{};
    t.kind = KeyTokenKind::Esc;
    t.raw.assign(1, kEsc);
    return Scan::Complete;
  }
  return r;
}

// After the wait: what an unfinished front comes out as.
void GiveUp(const std::string& s, KeyToken& t) {
  // NeedMore comes back only when the scan ran to the end of the buffer, so the whole of s belongs
  // to this one token.
  t = KeyToken{};
  if (s.size() == 1 && s[0] == kEsc) {
    t.kind = KeyTokenKind::Esc;
    t.raw = s;
    return;
  }
  if (s.size() == 2 && s[0] == kEsc && (s[1] == '[' || s[1] == 'O')) {
    t.kind = KeyTokenKind::Alt;  // Alt+[ or Alt+O typed alone
    t.ch = std::uint8_t(s[1]);
    t.raw = s;
    return;
  }
  t.kind = KeyTokenKind::Raw;
  t.raw = s;
}

}  // namespace

void FeedKeyInput(KeyInput& in, const char* bytes, std::size_t n, std::int64_t nowMs) {
  in.pending.append(bytes, n);
  in.lastFeedMs = nowMs;
}

bool NextKeyToken(KeyInput& in, std::int64_t nowMs, KeyToken& out) {
  if (in.pending.empty()) return false;
  Scan r = ScanToken(in.pending, in.notAfterEsc, out);
  if (r == Scan::NeedMore) {
    // The wait runs from the last feed: an Esc fed at 1000 is held at 1039 and released at 1040,
    // and bytes fed meanwhile start the wait anew.
    if (nowMs - in.lastFeedMs < EscTimeoutMs) return false;
    GiveUp(in.pending, out);
  } else if (r == Scan::Broken) {
    out.kind = KeyTokenKind::Raw;
  }
  in.pending.erase(0, out.raw.size());
  return true;
}

void TakePlainBytes(KeyInput& in, std::string& out, std::uint8_t stopByte) {
  std::size_t n = 0;
  const std::size_t size = in.pending.size();
  const char* p = in.pending.data();
  while (n < size && p[n] != kEsc && std::uint8_t(p[n]) != stopByte) ++n;
  if (n == 0) return;
  out.append(p, n);
  in.pending.erase(0, n);
}

// With the last feed at 1000 and the clock at 1015 this gives 25. The pending bytes are not
// examined, so the figure is a timeout only after NextKeyToken has returned false.
std::int64_t KeyInputWaitMs(const KeyInput& in, std::int64_t nowMs) {
  if (in.pending.empty()) return -1;
  std::int64_t left = in.lastFeedMs + EscTimeoutMs - nowMs;
  return left < 0 ? 0 : left;
}

void ResetKeyInput(KeyInput& in) {
  in.pending.clear();
  in.lastFeedMs = 0;
  // The fallback byte is forgotten too and must be set again, or Esc followed by it becomes an Alt
  // key.
  in.notAfterEsc = 0;
}

}  // namespace termhost
