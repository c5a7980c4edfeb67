// The key decoder as a pure function: bytes and a clock in, keys out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tsr/linux/KeyInput.h"
#include "platform/tsr/linux/KeyMap.h"

using namespace termhost;

namespace {

// Feeds bytes at t=0 and drains at the given time.
std::vector<KeyToken> Tokens(const std::string& bytes, std::int64_t at) {
  // All bytes go in before the first token is taken, so the decoder sees them as one read. The
  // time passed in decides whether an unfinished sequence at the end is still held back or given
  // out.
  KeyInput in;
  FeedKeyInput(in, bytes.data(), bytes.size(), 0);
  std::vector<KeyToken> out;
  KeyToken t;
  while (NextKeyToken(in, at, t)) out.push_back(t);
  return out;
}

// Each key becomes "character:scan code " in hex with a closing blank, so 'a' reads "61:1E " and
// F1, which has no character, "00:3B ".
std::string Describe(const std::vector<PcKey>& keys) {
  std::string s;
  char buf[16];
  for (const PcKey& k : keys) {
    std::snprintf(buf, sizeof buf, "%02X:%02X ", k.ch, k.scan);
    s += buf;
  }
  return s;
}

// The default time is just late enough for a lone Esc to be given out. Tokens without a PC key are
// left out, which is why dropped sequences show up as an empty string.
std::string PcKeys(const std::string& bytes, std::int64_t at = EscTimeoutMs) {
  std::vector<PcKey> keys;
  for (const KeyToken& t : Tokens(bytes, at)) {
    PcKey k;
    if (PcKeyOf(t, k)) keys.push_back(k);
  }
  return Describe(keys);
}

}  // namespace

// In the reported forms the modifier number is 1 plus Shift 1, Alt 2 and Ctrl 4, so "27;3;120~" is
// Alt+x and "27;5;97~" is Ctrl+a. Some literals are cut in two, as "\x1b" "1", because a hex
// escape would otherwise swallow the following digit or letter a to f.
TEST(KeyDecoder, PcKeysFromTerminalBytes) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* keys;
  } rows[] = {
      {"letters", "aZ5", "61:1E 5A:2C 35:06 "},
      {"enter", "\r", "0D:1C "},
      {"backspace del", "\x7f", "08:0E "},
      {"backspace bs", "\b", "08:0E "},
      {"tab", "\t", "09:0F "},
      {"ctrl-x ctrl-z", "\x18\x1a", "18:2D 1A:2C "},
      {"F1 ss3", "\x1bOP", "00:3B "},
      {"F1 vt", "\x1b[11~", "00:3B "},
      {"F1 linux", "\x1b[[A", "00:3B "},
      {"F5 F6 F10", "\x1b[15~\x1b[17~\x1b[21~", "00:3F 00:40 00:44 "},
      {"F11 F12", "\x1b[23~\x1b[24~", "00:85 00:86 "},
      {"shift F1", "\x1b[1;2P", "00:54 "},
      {"ctrl F5", "\x1b[15;5~", "00:62 "},
      {"arrows csi", "\x1b[A\x1b[B\x1b[C\x1b[D", "00:48 00:50 00:4D 00:4B "},
      {"arrows ss3", "\x1bOA\x1bOD", "00:48 00:4B "},
      {"ctrl arrows", "\x1b[1;5D\x1b[1;5C", "00:73 00:74 "},
      {"home end", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       "00:47 00:4F 00:47 00:4F 00:47 00:4F 00:47 00:4F "},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "00:52 00:53 00:49 00:51 "},
      {"shift tab", "\x1b[Z", "00:0F "},
      {"alt-x", "\x1bx", "00:2D "},
      {"alt-X", "\x1bX", "00:2D "},
      {"alt digits", "\x1b" "1\x1b" "0", "00:78 00:81 "},
      {"alt-x modifyOtherKeys", "\x1b[27;3;120~", "00:2D "},
      {"alt-x csi-u", "\x1b[120;3u", "00:2D "},
      {"ctrl-a modifyOtherKeys", "\x1b[27;5;97~", "01:1E "},
      {"shift-a csi-u", "\x1b[97;2u", "41:1E "},
      {"enter csi-u", "\x1b[13u", "0D:1C "},
      {"keypad application", "\x1bOp\x1bOy\x1bOM\x1bOk", "30:0B 39:0A 0D:1C 2B:0D "},
      {"utf-8 to code page 437", "\xc3\xa9\xe2\x95\x90", "82:00 CD:00 "},
      {"utf-8 without a glyph", "\xe4\xb8\xad", ""},
      {"unknown sequence dropped", "\x1b[?1;2c" "a", "61:1E "},
      {"focus report dropped", "\x1b[I", ""},
      {"stray high byte dropped", "\xff" "b", "62:30 "},
      {"cut csi then a key", "\x1b[12\x07" "c", "07:22 63:2E "},
      // kitty's "disambiguate" reports, while the bar is up
      {"kitty esc", "\x1b[27u", "1B:01 "},
      {"kitty F1 F3", "\x1b[P\x1b[13~", "00:3B 00:3D "},
      {"kitty keypad digits and enter", "\x1b[57404u\x1b[57399;129u\x1b[57414u", "35:06 30:0B 0D:1C "},
      {"kitty keypad arrows", "\x1b[57419u\x1b[57420u", "00:48 00:50 "},
  };
  for (const Row& r : rows) EXPECT_EQ(PcKeys(r.bytes), r.keys) << r.name;
}

// The wait runs from the time the byte was fed, 1000, and not from the first call: at 1010 ten
// milliseconds of it are gone. One millisecond before the end there is still no token, and exactly
// at the end there is.
TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyInput in;
  FeedKeyInput(in, "\x1b", 1, 1000);
  KeyToken t;
  EXPECT_FALSE(NextKeyToken(in, 1000, t));
  EXPECT_EQ(KeyInputWaitMs(in, 1010), EscTimeoutMs - 10);
  EXPECT_FALSE(NextKeyToken(in, 1000 + EscTimeoutMs - 1, t));
  ASSERT_TRUE(NextKeyToken(in, 1000 + EscTimeoutMs, t));
  EXPECT_EQ(t.kind, KeyTokenKind::Esc);
  // With nothing pending there is no time to wait for, and -1 says so; as a poll timeout it means
  // no limit.
  EXPECT_EQ(KeyInputWaitMs(in, 2000), -1);
}

// The first part, Esc [ 1, must stay pending without giving out a token, or the rest "5~" would
// arrive as two typed characters. Joined they are Esc [ 1 5 ~, which is F5 with scan code 3F.
TEST(KeyDecoder, SequenceSplitAcrossReadsIsJoined) {
  KeyInput in;
  FeedKeyInput(in, "\x1b[1", 3, 0);
  KeyToken t;
  EXPECT_FALSE(NextKeyToken(in, 5, t));
  FeedKeyInput(in, "5~", 2, 10);
  ASSERT_TRUE(NextKeyToken(in, 10, t));
  PcKey k;
  ASSERT_TRUE(PcKeyOf(t, k));
  EXPECT_EQ(k.scan, 0x3F);
}

TEST(KeyDecoder, EscThenEscAndUnfinishedSequencesAfterTheTimeout) {
  // The second Esc does not turn the first into an Alt key.
  EXPECT_EQ(PcKeys("\x1b\x1b"), "1B:01 1B:01 ");
  EXPECT_EQ(PcKeys("\x1b["), "00:1A ");  // Alt+[ typed alone
  EXPECT_EQ(PcKeys("\x1b[1;"), "");       // cut sequence: no key
  // Read at time 0, so the lead byte of a two-byte UTF-8 character is still held back.
  EXPECT_EQ(PcKeys("\xc3", 0), "");       // waits for the rest
}

// Every byte fed must come back in the raw text of some token, in order, including those that make
// no key, such as the stray \xff and the CSI cut short by \x07. That lets a caller pass input on
// unchanged by joining the raw parts.
TEST(KeyDecoder, RawBytesAreKeptExactly) {
  const std::string input = "ab\x1b[A\x1b[27;5;97~\xc3\xa9\x1bx\xff\x1b[12\x07z";
  std::string joined;
  for (const KeyToken& t : Tokens(input, 100)) joined += t.raw;
  EXPECT_EQ(joined, input);
}

// The whole run up to its "~" is swallowed, so none of the hundred digits appears as a typed key
// and decoding goes on cleanly with q.
TEST(KeyDecoder, OverlongSequenceIsNoKey) {
  std::string s = "\x1b[" + std::string(100, '1') + "~q";
  EXPECT_EQ(PcKeys(s), "71:10 ");
}

// Modifier 6 is 1 + Shift 1 + Ctrl 4. With 8 Alt is held too, so it is another key. A capital
// code, 65, carries the Shift by itself and so is enough with 5, while 97 with 5 is plain Ctrl+a.
// Caps Lock adds 64, giving 70, and must not hide the key.
TEST(KeyDecoder, HotKeyInEveryEncoding) {
  // Scan code 0x1E is the A key, as in the "letters" row above.
  HotKey hot = HotKeyFromScan(0x1E, 6);
  struct Row {
    std::string bytes;
    bool hot;
  } rows[] = {
      {"\x1b[27;6;65~", true}, {"\x1b[27;6;97~", true}, {"\x1b[97;6u", true},
      {"\x1b[65;6u", true},    {"\x1b[65;5u", true},    {"\x1c", true},
      {"\x1b[97;5u", false},   {"\x1b[27;5;97~", false}, {"\x1b[27;8;65~", false},
      {"\x01", false},         {"A", false},            {"\x1b[98;6u", false},
      {"\x1b[97;70u", true},  // with Caps Lock
      {"\x1b[27;5;92~", true}, {"\x1b[92;5u", true},  // Ctrl+\ reported as an extended key
      {"\x1b[92;6u", false},
  };
  for (const Row& r : rows) {
    auto tokens = Tokens(r.bytes, 100);
    // Exactly one token is needed before tokens[0] is read; a sequence broken into several would
    // otherwise be judged by its first part.
    ASSERT_EQ(tokens.size(), 1u) << r.bytes;
    EXPECT_EQ(IsHotKey(tokens[0], hot), r.hot) << r.bytes;
  }
}

// Ctrl keeps the low five bits of a letter, so 97 (0x61) becomes 0x01, and Alt puts an Esc in
// front: 120 with Ctrl+Alt gives Esc 0x18. Character 233 has no control code, so Ctrl is dropped
// and its UTF-8 bytes remain. What is already in legacy form, or has no such form, like 57441,
// passes unchanged.
TEST(KeyDecoder, ExtendedFormsGoBackToLegacyBytes) {
  struct Row {
    std::string in;
    std::string out;
  } rows[] = {
      {"\x1b[27;5;97~", "\x01"},   {"\x1b[27;6;65~", "\x01"},    {"\x1b[97;5u", "\x01"},
      {"\x1b[27;3;120~", "\x1bx"}, {"\x1b[27;7;120~", "\x1b\x18"}, {"\x1b[27;2;9~", "\x1b[Z"},
      {"\x1b[27;5;13~", "\r"},     {"\x1b[27;5;32~", std::string(1, '\0')},
      {"\x1b[27;5;92~", "\x1c"},   {"\x1b[27;5;50~", std::string(1, '\0')},
      {"\x1b[27;5;54~", "\x1e"},   {"\x1b[27;2;97~", "A"},       {"\x1b[27;5;233~", "\xc3\xa9"},
      {"\x1b[A", "\x1b[A"},        {"\x1b[1;5D", "\x1b[1;5D"},   {"\x1b[57399u", "0"},
      {"\x1b[57414u", "\r"},      {"\x1b[57419u", "\x1b[A"},  {"\x1b[57441u", "\x1b[57441u"},
  };
  for (const Row& r : rows) {
    auto tokens = Tokens(r.in, 100);
    ASSERT_EQ(tokens.size(), 1u) << r.in;
    // AppendLegacyBytes adds to the string, so each row needs an empty one.
    std::string out;
    AppendLegacyBytes(tokens[0], out);
    EXPECT_EQ(out, r.out) << r.in;
  }
}

// The return is plain and goes through with the letters. The Esc comes first of the two stopping
// bytes, so the arrow sequence and the 0x1C behind it stay pending, in order, for NextKeyToken.
TEST(KeyDecoder, PlainBytesPassUpToTheFirstEscOrStopByte) {
  KeyInput in;
  std::string s = "ls -l\r\x1b[A\x1c rest";
  FeedKeyInput(in, s.data(), s.size(), 0);
  std::string out;
  TakePlainBytes(in, out, 0x1C);
  EXPECT_EQ(out, "ls -l\r");
  EXPECT_EQ(in.pending, "\x1b[A\x1c rest");
}

// Esc and then the hot key's fallback byte, typed faster than the lone-Esc
// wait: a lone Esc (for the child) and the hot key, never Alt+Ctrl+\.
TEST(KeyDecoder, EscThenTheFallbackWithinTheWaitIsEscAndTheHotKey) {
  HotKey hot = HotKeyFromScan(0x1E, 6);
  KeyInput in;
  // Tells the decoder which byte may not join a preceding Esc. It must be set before tokens are
  // taken, since the pairing is decided there.
  in.notAfterEsc = hot.fallback;
  FeedKeyInput(in, "\x1b\x1c", 2, 0);
  KeyToken t;
  ASSERT_TRUE(NextKeyToken(in, 0, t)) << "no wait: the next byte is there";
  EXPECT_EQ(t.kind, KeyTokenKind::Esc);
  EXPECT_EQ(t.raw, "\x1b");
  ASSERT_TRUE(NextKeyToken(in, 0, t));
  EXPECT_TRUE(IsHotKey(t, hot));
  // without a hot key (after the unload) the pair is Alt+Ctrl+\ again
  KeyInput plain;
  FeedKeyInput(plain, "\x1b\x1c", 2, 0);
  ASSERT_TRUE(NextKeyToken(plain, 0, t));
  EXPECT_EQ(t.kind, KeyTokenKind::Alt);
}

// While the bar is up, Esc typed just before a character (tmux joins them
// into an Alt key within its escape-time) is Esc and then the character;
// Alt-X, the bar's own Alt key, stays Alt-X.
TEST(KeyDecoder, EscBeforeACharacterIsEscThenTheCharacterUnlessAltX) {
  struct Row {
    const char* name;
    std::string bytes;
    bool split;
    std::string rest;  // what comes next, for the shell
  } rows[] = {
      {"letter", "\x1b" "exit\r", true, "exit\r"},
      {"digit", "\x1b" "1", true, "1"},
      {"utf-8", "\x1b\xc3\xa9", true, "\xc3\xa9"},
      {"alt-x", "\x1bx", false, ""},
      {"alt-X", "\x1bX", false, ""},
  };
  for (const Row& r : rows) {
    KeyInput in;
    FeedKeyInput(in, r.bytes.data(), r.bytes.size(), 0);
    KeyToken t;
    ASSERT_TRUE(NextKeyToken(in, 0, t)) << r.name;
    ASSERT_EQ(t.kind, KeyTokenKind::Alt) << r.name;
    // Changes both arguments: the token becomes a lone Esc and its character goes back to the
    // front of the pending bytes. For Esc "exit\r" the Alt token took the e and left "xit\r", and
    // the split makes that "exit\r" again. A UTF-8 character goes back with all its bytes.
    EXPECT_EQ(SplitEscFromAlt(t, in), r.split) << r.name;
    PcKey k;
    ASSERT_TRUE(PcKeyOf(t, k)) << r.name;
    if (r.split) {
      EXPECT_EQ(Describe({k}), "1B:01 ") << r.name;
    } else {
      EXPECT_EQ(Describe({k}), "00:2D ") << r.name;
    }
    EXPECT_EQ(in.pending, r.rest) << r.name;
  }
  // a CSI key and a lone Esc are left alone
  for (std::string bytes : {std::string("\x1b[A"), std::string("\x1b")}) {
    KeyInput in;
    FeedKeyInput(in, bytes.data(), bytes.size(), 0);
    KeyToken t;
    // Read at the timeout so that the lone Esc also yields a token; the arrow would not need it.
    ASSERT_TRUE(NextKeyToken(in, EscTimeoutMs, t));
    EXPECT_FALSE(SplitEscFromAlt(t, in));
  }
}
