// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk {
namespace {

using Codes = std::vector<int>;

// Feeds `bytes`; a '|' in `pauses` at position i means the escape timeout
// passes after byte i.
Codes decode(const std::string& bytes, bool terminal, console::Charset charset,
             const std::string& pauses = "") {
  KeyDecoder decoder(charset, terminal);
  Codes codes;
  auto drain = [&] {
    unsigned char code;
    while (decoder.next(&code)) codes.push_back(code);
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    decoder.feed(static_cast<unsigned char>(bytes[i]));
    drain();
    if (i < pauses.size() && pauses[i] == '|') {
      decoder.pause();
      drain();
    }
  }
  decoder.end();
  drain();
  return codes;
}

// Text as UTF-16 little-endian with its byte-order mark.
std::string utf16le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct Case {
  const char* title;
  std::string bytes;
  Codes codes;
};

TEST(KeyDecoder, TerminalKeysBecomePcKeyCodes) {
  const std::vector<Case> cases = {
      {"plain", "0aF", {'0', 'a', 'F'}},
      {"enter", "\r", {13}},
      {"up", "\x1b[A", {0, 72}},
      {"down ss3", "\x1bOB", {0, 80}},
      {"right", "\x1b[C", {0, 77}},
      {"left", "\x1b[D", {0, 75}},
      {"home", "\x1b[H", {0, 71}},
      {"home tilde", "\x1b[1~", {0, 71}},
      {"end", "\x1b[F", {0, 79}},
      {"end tilde", "\x1b[4~", {0, 79}},
      {"pgup", "\x1b[5~", {0, 73}},
      {"pgdn", "\x1b[6~", {0, 81}},
      {"insert", "\x1b[2~", {0, 82}},
      {"delete", "\x1b[3~", {0, 83}},
      {"f1 ss3", "\x1bOP", {0, 59}},
      {"f4 ss3", "\x1bOS", {0, 62}},
      {"f1 linux", "\x1b[[A", {0, 59}},
      {"f5 linux", "\x1b[[E", {0, 63}},
      {"f5", "\x1b[15~", {0, 63}},
      {"f6", "\x1b[17~", {0, 64}},
      {"f10", "\x1b[21~", {0, 68}},
      {"f11", "\x1b[23~", {0, 133}},
      {"f12", "\x1b[24~", {0, 134}},
      {"ctrl up", "\x1b[1;5A", {0, 72}},
      {"shift f1", "\x1b[1;2P", {0, 59}},
      {"keypad enter", "\x1bOM", {13}},
      {"keypad 5", "\x1bOu", {'5'}},
      {"unknown csi swallowed", "\x1b[99~x", {'x'}},
      {"private csi swallowed", "\x1b[?25hx", {'x'}},
      {"unknown ss3 swallowed", "\x1bOZx", {'x'}},
      {"alt key swallowed",
       "\x1b"
       "ab",
       {'b'}},
      {"alt cyrillic swallowed",
       "\x1b\xD1\x82"
       "b",
       {'b'}},
      {"alt up, esc prefix", "\x1b\x1b[Ab", {'b'}},
      {"alt f1, esc prefix", "\x1b\x1bOPb", {'b'}},
      {"alt f1 linux, esc prefix", "\x1b\x1b[[Ab", {'b'}},
      {"alt up, modifier", "\x1b[1;3Ab", {'b'}},
      {"alt delete, modifier", "\x1b[3;3~b", {'b'}},
      {"ctrl alt up, modifier", "\x1b[1;7A", {}},
      {"meta up, modifier", "\x1b[1;9A", {}},
      {"shift ctrl up, modifier", "\x1b[1;6A", {0, 72}},
      {"kitty event type is no modifier", "\x1b[1;5:1A", {0, 72}},
      {"alt escape", "\x1b\x1b", {}},
      {"escape then alt escape", "\x1b\x1b\x1b", {27}},
      {"alt escape then enter", "\x1b\x1b\r", {13}},
      {"alt escape then a key",
       "\x1b\x1b"
       "b",
       {'b'}},
      {"esc then enter", "\x1b\r", {27, 13}},
      {"sequence cut by control", "\x1b[1\r", {13}},
      {"long parameters stay swallowed", "\x1b[" + std::string(500, '9') + "~a", {'a'}},
      {"utf8 te", "\xD1\x82", {226}},
      {"utf8 box", "\xE2\x94\xAC", {194}},
      {"utf8 es", "\xD0\xA1", {145}},
      {"not in cp866", "\xE2\x82\xAC", {'?'}},
      {"broken utf8",
       "\xD1"
       "a",
       {'?', 'a'}},
      {"nul is ctrl-@", std::string("\0", 1), {0, 3}},
      {"esc at the end of input", "\x1b", {27}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes, true, console::Charset::utf8), c.codes) << c.title;
  }
}

TEST(KeyDecoder, EscapeAloneIsEscapeOnceTheTimeoutPasses) {
  EXPECT_EQ(decode("\x1b"
                   "a",
                   true, console::Charset::utf8, "|"),
            (Codes{27, 'a'}));
  // A sequence cut short by the timeout is dropped, not typed.
  EXPECT_EQ(decode("\x1b[1a", true, console::Charset::utf8, "  |"), (Codes{'a'}));
  // Alt+Escape is swallowed however long the next key takes; Alt is not
  // carried over to it.
  EXPECT_EQ(decode("\x1b\x1b\x1b[A", true, console::Charset::utf8, " |"), (Codes{0, 72}));
  EXPECT_EQ(decode("\x1b\x1b[\x1b[A", true, console::Charset::utf8, "  |"), (Codes{0, 72}));
}

TEST(KeyDecoder, PipedInputIsTakenCharacterByCharacter) {
  EXPECT_EQ(decode("\x1b[A\n\r", false, console::Charset::utf8), (Codes{27, '[', 'A', 10, 13}));
  EXPECT_EQ(decode("\xD1\x82\xD1", false, console::Charset::utf8), (Codes{226, '?'}));
  EXPECT_EQ(decode(std::string("\0\xE2", 2), false, console::Charset::cp866), (Codes{0, 226}));
}

// A file's text, in each locale: CR LF is one line end (10), a CR alone is
// Enter (13), and a byte-order mark at the start says the encoding.
TEST(KeyDecoder, PipedLineEndsAndByteOrderMarks) {
  struct RedirectedCase {
    const char* title;
    std::string bytes;
    Codes utf8_locale, cp866_locale;
  };
  const std::vector<RedirectedCase> cases = {
      {"cr lf", "0\r\n1", {'0', 10, '1'}, {'0', 10, '1'}},
      {"lone cr", "0\r1", {'0', 13, '1'}, {'0', 13, '1'}},
      {"cr at the end of the input", "0\r", {'0', 13}, {'0', 13}},
      {"cr cr lf", "\r\r\n", {13, 10}, {13, 10}},
      {"cr lf cr lf", "\r\n\r\n", {10, 10}, {10, 10}},
      {"lf alone", "\n", {10}, {10}},
      {"lf cr", "\n\r", {10, 13}, {10, 13}},
      {"cr then a letter", "\r\xD1\x82", {13, 226}, {13, 0xD1, 0x82}},
      {"cr cutting a character short", "\xD1\r\n", {'?', 10}, {0xD1, 10}},
      {"cr before a character cut short by the end", "\r\xD1", {13, '?'}, {13, 0xD1}},
      {"utf-8 mark", "\xEF\xBB\xBF\xD1\x82\r\n", {226, 10}, {226, 10}},
      {"utf-8 mark alone", "\xEF\xBB\xBF", {}, {}},
      {"utf-8 mark cut short", "\xEF\xBB", {'?'}, {0xEF, 0xBB}},
      {"utf-8 mark's start, then no mark",
       "\xEF"
       "a",
       {'?', 'a'},
       {0xEF, 'a'}},
      {"utf-8 mark later is a character", "a\xEF\xBB\xBF", {'a', '?'}, {'a', 0xEF, 0xBB, 0xBF}},
      {"utf-16 mark", utf16le(u"т\r\n"), {226, 10}, {226, 10}},
      {"utf-16 lone cr", utf16le(u"y\r"), {'y', 13}, {'y', 13}},
      {"utf-16 cr lf cr", utf16le(u"\r\n\r"), {10, 13}, {10, 13}},
      {"utf-16 zhe, whose low byte is the digit 6", utf16le(u"ж1"), {0xA6, '1'}, {0xA6, '1'}},
      {"utf-16 surrogate pair", utf16le(u"\U0001F600a"), {'?', 'a'}, {'?', 'a'}},
      {"utf-16 lone high half",
       utf16le(u"\xD83D"
               u"a"),
       {'?', 'a'},
       {'?', 'a'}},
      {"utf-16 lone low half",
       utf16le(u"\xDE00"
               u"a"),
       {'?', 'a'},
       {'?', 'a'}},
      {"utf-16 high half at the end", utf16le(u"\xD83D"), {'?'}, {'?'}},
      {"utf-16 half a unit at the end", utf16le(u"") + "a", {'?'}, {'?'}},
      {"utf-16 cr, then half a unit", utf16le(u"\r") + "\n", {13, '?'}, {13, '?'}},
      {"utf-16 mark cut short", "\xFF", {'?'}, {0xFF}},
      {"utf-16 mark's start, then no mark",
       "\xFF"
       "a",
       {'?', 'a'},
       {0xFF, 'a'}},
  };
  for (const RedirectedCase& c : cases) {
    EXPECT_EQ(decode(c.bytes, false, console::Charset::utf8), c.utf8_locale) << c.title;
    EXPECT_EQ(decode(c.bytes, false, console::Charset::cp866), c.cp866_locale) << c.title;
  }
}

// The bytes of one line end may come in two reads: the CR waits for the
// next byte, or for the end of the input, before it is a key.
TEST(KeyDecoder, PipedCrWaitsForWhatFollows) {
  for (const bool lf_follows : {true, false}) {
    KeyDecoder decoder(console::Charset::utf8, false);
    unsigned char code = 0;
    decoder.feed('\r');
    EXPECT_FALSE(decoder.next(&code)) << "the CR came out before what follows it";
    EXPECT_FALSE(decoder.escape_pending()) << "a held CR needs no timeout";
    if (lf_follows) {
      decoder.feed('\n');
    } else {
      decoder.end();
    }
    ASSERT_TRUE(decoder.next(&code));
    EXPECT_EQ(code, lf_follows ? 10 : 13);
    EXPECT_FALSE(decoder.next(&code));
  }
}

// On a terminal Enter sends CR alone; CR and a Ctrl-J typed after it are two
// keys, and a byte-order mark is no mark there.
TEST(KeyDecoder, TerminalLineEndsAndMarksAreKeys) {
  EXPECT_EQ(decode("\r\n", true, console::Charset::utf8), (Codes{13, 10}));
  EXPECT_EQ(decode("\r\n", true, console::Charset::cp866), (Codes{13, 10}));
  EXPECT_EQ(decode("\xEF\xBB\xBF"
                   "a",
                   true, console::Charset::utf8),
            (Codes{'?', 'a'}));
  EXPECT_EQ(decode("\xFF\xFE"
                   "a",
                   true, console::Charset::cp866),
            (Codes{0xFF, 0xFE, 'a'}));
}

TEST(KeyDecoder, Cp866TerminalBytesAreCodes) {
  EXPECT_EQ(decode("\xE2\xC2\x91", true, console::Charset::cp866), (Codes{226, 194, 145}));
  EXPECT_EQ(decode("\x1b\xE2"
                   "a",
                   true, console::Charset::cp866),
            (Codes{'a'}));
}

}  // namespace
}  // namespace velk
