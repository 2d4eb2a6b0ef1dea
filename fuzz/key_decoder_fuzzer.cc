// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the terminal key decoder. The input is read as a script of keys a
// terminal might send: characters in UTF-8, in code page 866 or in another
// single-byte set (here code page 866's upper half rotated), control keys,
// the known cursor, editing and function key sequences (with modifiers),
// unknown CSI and SS3 sequences, Escape alone, Alt with a key. The decoded
// codes must be exactly the codes of those keys: in particular no byte of an
// unknown sequence ever comes out as a typed character. Byte 0 picks the
// set: odd is code page 866, 2 modulo 4 the single-byte set, else UTF-8.
// Byte 0 = 0xFF makes
// the rest raw bytes instead, fed with pauses wherever 0x00 stands, which
// must simply never crash, hang or return more than three codes a byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "text/code_page.h"

namespace {

using Codes = std::vector<int>;

struct Known {
  const char* bytes;
  Codes codes;
};

const Known kKnown[] = {
    {"\x1b[A", {0, 72}},    {"\x1b[B", {0, 80}},    {"\x1b[C", {0, 77}},    {"\x1b[D", {0, 75}},
    {"\x1bOA", {0, 72}},    {"\x1bOD", {0, 75}},    {"\x1b[H", {0, 71}},    {"\x1b[F", {0, 79}},
    {"\x1bOH", {0, 71}},    {"\x1bOF", {0, 79}},    {"\x1b[1~", {0, 71}},   {"\x1b[7~", {0, 71}},
    {"\x1b[4~", {0, 79}},   {"\x1b[8~", {0, 79}},   {"\x1b[2~", {0, 82}},   {"\x1b[3~", {0, 83}},
    {"\x1b[5~", {0, 73}},   {"\x1b[6~", {0, 81}},   {"\x1bOP", {0, 59}},    {"\x1bOS", {0, 62}},
    {"\x1b[[A", {0, 59}},   {"\x1b[[E", {0, 63}},   {"\x1b[11~", {0, 59}},  {"\x1b[15~", {0, 63}},
    {"\x1b[17~", {0, 64}},  {"\x1b[21~", {0, 68}},  {"\x1b[23~", {0, 133}}, {"\x1b[24~", {0, 134}},
    {"\x1b[1;5A", {0, 72}}, {"\x1b[1;2P", {0, 59}}, {"\x1b[3;5~", {0, 83}}, {"\x1bOM", {13}},
    {"\x1bOp", {'0'}},      {"\x1bOy", {'9'}},      {"\x1bOj", {'*'}},
};

void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

Codes drain(velk::KeyDecoder& decoder) {
  Codes codes;
  unsigned char code;
  while (decoder.next(&code)) codes.push_back(code);
  return codes;
}

// The single-byte set: byte b of the upper half stands for the character of
// code page 866's code 0x80 + (b + kRotation) % 0x80.
constexpr unsigned kRotation = 0x35;

const velk::console::ByteChars& rotated_set() {
  static const velk::console::ByteChars chars = [] {
    velk::console::ByteChars c{};
    for (unsigned b = 0; b < c.size(); ++b) {
      c[b] = b < 0x80 ? b : velk::code_page::cp866_to_unicode(0x80 + (b + kRotation) % 0x80);
    }
    return c;
  }();
  return chars;
}

velk::KeyDecoder terminal_decoder(velk::console::Charset charset) {
  if (charset == velk::console::Charset::single_byte) return velk::KeyDecoder(rotated_set(), true);
  return velk::KeyDecoder(charset, true);
}

void append_char(std::string& bytes, velk::console::Charset charset, unsigned char cp866) {
  switch (charset) {
    case velk::console::Charset::cp866:
      bytes += static_cast<char>(cp866);
      break;
    case velk::console::Charset::single_byte:
      bytes += static_cast<char>(0x80 + (cp866 + 0x80 - kRotation) % 0x80);
      break;
    case velk::console::Charset::utf8:
      velk::code_page::append_utf8(bytes, velk::code_page::cp866_to_unicode(cp866));
      break;
  }
}

void raw(const std::uint8_t* data, std::size_t size, velk::console::Charset charset) {
  velk::KeyDecoder decoder = terminal_decoder(charset);
  std::size_t out = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i % 2 == 1) {
      decoder.pause();
    } else {
      decoder.feed(data[i]);
    }
    out += drain(decoder).size();
    if (out > 3 * (i + 1)) fail("more than three codes a byte");
  }
  decoder.end();
  drain(decoder);
  if (decoder.escape_pending()) fail("a sequence is left half read at the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto charset = (data[0] & 1) != 0   ? velk::console::Charset::cp866
                       : (data[0] & 2) != 0 ? velk::console::Charset::single_byte
                                            : velk::console::Charset::utf8;
  if (data[0] == 0xFF) {
    raw(data + 1, size - 1, charset);
    return 0;
  }
  FuzzedDataProvider in(data + 1, size - 1);
  velk::KeyDecoder decoder = terminal_decoder(charset);
  Codes got, expected;
  std::string script;
  while (in.remaining_bytes() > 0) {
    std::string bytes;
    Codes codes;
    bool pause_after = false;
    switch (in.ConsumeIntegralInRange(0, 9)) {
      case 0: {  // a printable ASCII character
        const char c = static_cast<char>(in.ConsumeIntegralInRange(0x20, 0x7E));
        bytes = std::string(1, c);
        codes = {static_cast<unsigned char>(c)};
        break;
      }
      case 1: {  // a key the decoder knows
        const Known& k = kKnown[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKnown) - 1)];
        bytes = k.bytes;
        codes = k.codes;
        break;
      }
      case 2: {  // an unknown CSI sequence: private marker, odd number or unknown final
        bytes = "\x1b[";
        const int shape = in.ConsumeIntegralInRange(0, 2);
        if (shape == 0) bytes += static_cast<char>("?<=>"[in.ConsumeIntegralInRange(0, 3)]);
        const int params = in.ConsumeIntegralInRange(shape == 1 ? 1 : 0, 3);
        for (int p = 0; p < params; ++p) {
          if (p > 0) bytes += ';';
          bytes += std::to_string(in.ConsumeIntegralInRange(0, 99999));
        }
        if (shape == 1) {
          // "n ~" with an n that names no key
          const std::string n = bytes.substr(2, bytes.find(';', 2) - 2);
          const long value = std::stol(n);
          const bool known = (value >= 1 && value <= 8) || (value >= 11 && value <= 15) ||
                             (value >= 17 && value <= 21) || value == 23 || value == 24;
          if (known) bytes.replace(2, n.size(), "99");
          bytes += '~';
        } else if (shape == 0) {
          bytes += static_cast<char>(in.ConsumeIntegralInRange(0x40, 0x7E));
        } else {
          const std::string unknown_finals = "EGIJKLMNOTXZ@`abcdefghijklmnopqrstuvwxyz{|}";
          bytes +=
              unknown_finals[in.ConsumeIntegralInRange<std::size_t>(0, unknown_finals.size() - 1)];
        }
        break;
      }
      case 3: {  // an unknown SS3 sequence
        const std::string finals = "EGIJKLNOTWXZabcdefghiz0189!~";
        bytes = std::string("\x1bO") +
                finals[in.ConsumeIntegralInRange<std::size_t>(0, finals.size() - 1)];
        break;
      }
      case 4:  // Escape alone
        bytes = "\x1b";
        codes = {27};
        pause_after = true;
        break;
      case 5: {  // a control key other than Escape
        int c = in.ConsumeIntegralInRange(1, 31);
        if (c == 27) c = 13;
        bytes = std::string(1, static_cast<char>(c));
        codes = {c};
        break;
      }
      case 6: {  // Alt and a key, ASCII or not
        bytes = "\x1b";
        if (in.ConsumeBool()) {
          append_char(bytes, charset, in.ConsumeIntegralInRange<unsigned char>(0x80, 0xFF));
        } else {
          const std::string keys = "abcxyz0189 !~ANZ";
          bytes += keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
        }
        break;
      }
      case 7: {  // a character of the upper half of code page 866
        const unsigned char code = in.ConsumeIntegralInRange<unsigned char>(0x80, 0xFF);
        append_char(bytes, charset, code);
        codes = {code};
        break;
      }
      case 8:  // Ctrl-@
        bytes = std::string(1, '\0');
        codes = {0, 3};
        break;
      default:  // a pause between keys changes nothing
        pause_after = true;
        break;
    }
    script += bytes;
    for (char b : bytes) {
      decoder.feed(static_cast<unsigned char>(b));
      const Codes codes_now = drain(decoder);
      got.insert(got.end(), codes_now.begin(), codes_now.end());
    }
    if (pause_after) {
      decoder.pause();
      const Codes codes_now = drain(decoder);
      got.insert(got.end(), codes_now.begin(), codes_now.end());
    }
    expected.insert(expected.end(), codes.begin(), codes.end());
  }
  decoder.end();
  const Codes tail = drain(decoder);
  got.insert(got.end(), tail.begin(), tail.end());
  if (got != expected) {
    std::string message = "decoded differently from the keys sent; script bytes:";
    for (unsigned char b : script) message += " " + std::to_string(b);
    fail(message);
  }
  return 0;
}
