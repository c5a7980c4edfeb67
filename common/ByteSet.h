#pragma once
// A set of the values 0 to 255 in 32 bytes: member m is bit m mod 8 of
// byte m div 8, least significant bit first. This is the stored layout of
// the prefix sets, so the bytes can be copied to and from files as they are.
#include <cstdint>

struct ByteSet {
  std::uint8_t bits[32] = {};
};

constexpr bool ByteSetHas(const ByteSet& s, std::uint8_t m) {
  return (s.bits[m >> 3] >> (m & 7)) & 1u;
}
constexpr void ByteSetAdd(ByteSet& s, std::uint8_t m) {
  s.bits[m >> 3] = static_cast<std::uint8_t>(s.bits[m >> 3] | (1u << (m & 7)));
}
constexpr void ByteSetRemove(ByteSet& s, std::uint8_t m) {
  s.bits[m >> 3] = static_cast<std::uint8_t>(s.bits[m >> 3] & ~(1u << (m & 7)));
}
