// The terminal host's key decoder on any bytes, cut into any chunks at any
// times. Every byte comes out exactly once and in order (as a token or as a
// plain byte for the relay), the decoder always ends, nothing waits after
// the timeout, and what a token means (PC key, hot key, legacy bytes for
// the child) is well formed.
//
// Input: a control byte per chunk (its length and the time that passes),
// then the chunk's bytes.
#include <string>

#include "platform/tsr/linux/KeyInput.h"
#include "platform/tsr/linux/KeyMap.h"
#include "tests/fuzz/support/FuzzFile.h"

using namespace termhost;

namespace {

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<std::uint8_t>(s[i]);
    int n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + std::size_t(n) > s.size()) return false;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
      auto t = static_cast<std::uint8_t>(s[i + std::size_t(k)]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += std::size_t(n);
  }
  return true;
}

void CheckToken(const KeyToken& t, const HotKey& hot) {
  FUZZ_CHECK(!t.raw.empty());
  if (t.kind != KeyTokenKind::Raw) FUZZ_CHECK(t.raw.size() <= MaxKeySequence);
  FUZZ_CHECK(t.nparams >= 0 && t.nparams <= MaxKeyParams);
  for (int i = 0; i < t.nparams + 2; ++i) (void)t.Param(i, 1);
  if (t.kind == KeyTokenKind::Text) {
    FUZZ_CHECK(t.ch >= 0x80 && t.ch <= 0x10FFFF && !(t.ch >= 0xD800 && t.ch <= 0xDFFF));
    FUZZ_CHECK(t.ch != 0xFFFD || t.raw == "\xEF\xBF\xBD");
    FUZZ_CHECK(ValidUtf8(t.raw));
  }
  if (t.kind == KeyTokenKind::Byte) FUZZ_CHECK(t.raw.size() == 1 && t.ch < 0x80 && t.ch != 0x1B);
  if (t.kind == KeyTokenKind::Esc) FUZZ_CHECK(t.raw == "\x1b");

  PcKey key;
  (void)PcKeyOf(t, key);
  (void)IsHotKey(t, hot);
  std::string legacy;
  AppendLegacyBytes(t, legacy);
  ExtendedKey ext;
  if (!ExtendedKeyOf(t, ext)) FUZZ_CHECK(legacy == t.raw);
  else FUZZ_CHECK(!legacy.empty() && ValidUtf8(legacy));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyInput in;
  ResetKeyInput(in);
  const HotKey hot = HotKeyFromScan(0x1E, 6);
  std::string fed, out;
  std::int64_t now = 1000;
  std::size_t pos = 0;
  auto drain = [&](bool plainFirst) {
    for (int guard = 0;; ++guard) {
      FUZZ_CHECK(guard < 100000);
      if (plainFirst) TakePlainBytes(in, out, hot.fallback);
      KeyToken t;
      if (!NextKeyToken(in, now, t)) break;
      CheckToken(t, hot);
      out += t.raw;
    }
    std::int64_t wait = KeyInputWaitMs(in, now);
    FUZZ_CHECK(wait >= -1 && wait <= EscTimeoutMs);
    FUZZ_CHECK((wait == -1) == in.pending.empty());
  };
  while (pos < size) {
    const std::uint8_t control = data[pos++];
    std::size_t n = std::min<std::size_t>(size - pos, (control & 0x0F) + 1);
    FeedKeyInput(in, reinterpret_cast<const char*>(data + pos), n, now);
    fed.append(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
    now += (control >> 4) * 7;  // 0 to 105 ms, around the Esc timeout
    drain(control & 0x80);
  }
  now += EscTimeoutMs + 1;
  drain(false);
  FUZZ_CHECK(in.pending.empty());
  FUZZ_CHECK(out == fed);
  return 0;
}
