// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velk {
namespace {

using Codes = std::vector<int>;

// Feeds `bytes` to `decoder`; a '|' in `pauses` at position i means the
// escape timeout passes after byte i.
Codes decode(KeyDecoder decoder, const std::string& bytes, const std::string& pauses = "") {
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

Codes decode(const std::string& bytes, bool terminal, console::Charset charset,
             const std::string& pauses = "") {
  return decode(KeyDecoder(charset, terminal), bytes, pauses);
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

// A single-byte set with the characters given for some bytes of its upper
// half; the other bytes of that half stand for none.
console::ByteChars single_byte_set(const std::vector<std::pair<unsigned char, char32_t>>& upper) {
  console::ByteChars chars;
  for (unsigned b = 0; b < chars.size(); ++b) chars[b] = b < 0x80 ? b : 0xFFFD;
  for (const auto& [byte, ch] : upper) chars[byte] = ch;
  return chars;
}

// Bytes of KOI8-R and of CP1251, some of which are No (194, 226) or a
// digit's code when taken as code page 866 codes themselves.
const console::ByteChars kKoi8r = single_byte_set({{0xD4, U'т'},
                                                   {0xF4, U'Т'},
                                                   {0xD6, U'ж'},
                                                   {0xEF, U'П'},
                                                   {0xBB, U'╗'},
                                                   {0xA3, U'ё'},
                                                   {0x9A, U'\u00A0'},
                                                   {0xBF, U'©'}});
const console::ByteChars kCp1251 =
    single_byte_set({{0xF2, U'т'}, {0xD2, U'Т'}, {0xC2, U'В'}, {0xE2, U'в'}});

// Each byte of a single-byte set is the code page 866 code of its character,
// on a terminal and from a pipe alike; bytes 0-127 are ASCII and the keys'
// sequences are read as in any other set.
TEST(KeyDecoder, SingleByteSetsGiveTheCodesOfTheirCharacters) {
  const struct {
    const char* title;
    const console::ByteChars& chars;
    std::string bytes;
    Codes codes;
  } cases[] = {
      {"koi8-r te is No", kKoi8r, "\xD4", {226}},
      {"koi8-r capital te", kKoi8r, "\xF4", {146}},
      {"koi8-r zhe", kKoi8r, "\xD6", {166}},
      {"koi8-r yo", kKoi8r, "\xA3", {241}},
      {"koi8-r box drawing", kKoi8r, "\xBB", {187}},
      {"koi8-r no-break space", kKoi8r, "\x9A", {255}},
      {"not in code page 866", kKoi8r, "\xBF", {'?'}},
      {"a byte that stands for no character", kCp1251, "\x98", {'?'}},
      {"cp1251 te is No", kCp1251, "\xF2", {226}},
      {"cp1251 capital te", kCp1251, "\xD2", {146}},
      {"cp1251 ve, byte 194", kCp1251, "\xC2", {130}},
      {"cp1251 small ve, byte 226", kCp1251, "\xE2", {162}},
      {"ascii", kCp1251, "0aF\r", {'0', 'a', 'F', 13}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode(KeyDecoder(c.chars, true), c.bytes), c.codes) << c.title << ", terminal";
    EXPECT_EQ(decode(KeyDecoder(c.chars, false), c.bytes), c.codes) << c.title << ", pipe";
  }
}

TEST(KeyDecoder, SingleByteTerminalKeys) {
  EXPECT_EQ(decode(KeyDecoder(kKoi8r, true), "\x1b[A\xD4\x1bOP"), (Codes{0, 72, 226, 0, 59}));
  // Alt and a letter: swallowed, the letter's byte with it.
  EXPECT_EQ(decode(KeyDecoder(kKoi8r, true),
                   "\x1b\xD4"
                   "a"),
            (Codes{'a'}));
  EXPECT_EQ(decode(KeyDecoder(kKoi8r, true), std::string("\0", 1)), (Codes{0, 3}));
}

// A byte-order mark says UTF-8 or UTF-16 whatever the set; without one the
// bytes held while a mark might form are the set's characters.
TEST(KeyDecoder, SingleBytePipedMarksAndLineEnds) {
  const std::vector<Case> cases = {
      {"cr lf", "\xD4\r\n\xF4\r", {226, 10, 146, 13}},
      {"utf-8 mark", "\xEF\xBB\xBF\xD1\x82\xD0\xA2", {226, 146}},
      {"utf-16 mark", utf16le(u"тТ"), {226, 146}},
      {"utf-8 mark cut short", "\xEF\xBB", {143, 187}},
      {"utf-8 mark's start, then no mark", "\xEF\xD4", {143, 226}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(KeyDecoder(kKoi8r, false), c.bytes), c.codes) << c.title;
  }
}

}  // namespace
}  // namespace velk
