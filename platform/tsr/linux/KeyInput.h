#pragma once
// The terminal's key bytes cut into tokens: single bytes, UTF-8 characters,
// CSI and SS3 sequences, Alt (Esc-prefixed) keys and a lone Esc. Pure: bytes
// and the time in, tokens out; the caller brings the clock.
#include <cstddef>
#include <cstdint>
#include <string>

namespace termhost {

// How long an Esc (or an unfinished sequence) waits for the rest.
inline constexpr std::int64_t EscTimeoutMs = 40;
// Longer sequences are not keys; they come out as raw bytes.
inline constexpr std::size_t MaxKeySequence = 64;
inline constexpr int MaxKeyParams = 8;

enum class KeyTokenKind : std::uint8_t {
  Byte,  // one byte below 0x80 other than Esc; ch is the byte
  Text,  // a UTF-8 character; ch is the character (U+FFFD never appears)
  Csi,   // ESC [ ...; final, prefix, params
  Ss3,   // ESC O x; final
  Alt,   // ESC followed by a byte or character (not [ or O); ch
  Esc,   // a lone Esc
  Raw,   // bytes that form no key (cut sequences, stray bytes >= 0x80)
};

struct KeyToken {
  KeyTokenKind kind = KeyTokenKind::Raw;
  std::string raw;          // exactly the bytes that made the token
  char32_t ch = 0;
  char final = 0;           // Csi / Ss3
  char prefix = 0;          // Csi: '<', '=', '>' or '?' before the parameters, else 0
  char intermediate = 0;    // Csi: the last intermediate byte, else 0
  int nparams = 0;          // Csi: parameters given (empty ones count, as -1)
  int params[MaxKeyParams] = {};  // the first sub-parameter of each
  int Param(int i, int dflt) const { return i < nparams && params[i] >= 0 ? params[i] : dflt; }
};

struct KeyInput {
  std::string pending;
  std::int64_t lastFeedMs = 0;
  // A byte that never makes an Alt key with an Esc before it (the hot key's
  // fallback): Esc then that byte is a lone Esc and the byte, however fast.
  std::uint8_t notAfterEsc = 0;
};

void FeedKeyInput(KeyInput& in, const char* bytes, std::size_t n, std::int64_t nowMs);

// Takes the next token. An unfinished sequence at the end waits for more bytes
// until EscTimeoutMs after the last feed; then it comes out as it stands (a
// lone Esc as Esc, an unfinished sequence as Raw).
bool NextKeyToken(KeyInput& in, std::int64_t nowMs, KeyToken& out);

// Moves the leading bytes that cannot start a key of interest to the relay
// (anything up to the next Esc or stop byte) into out.
void TakePlainBytes(KeyInput& in, std::string& out, std::uint8_t stopByte);

// Milliseconds until NextKeyToken gives up waiting for the rest of a
// sequence; -1 when nothing waits.
std::int64_t KeyInputWaitMs(const KeyInput& in, std::int64_t nowMs);

void ResetKeyInput(KeyInput& in);

}  // namespace termhost
