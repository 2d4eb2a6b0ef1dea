// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/code_page.h"

#include <array>

namespace velk::code_page {
namespace {

// Codes 128-255 of code page 866. Codes 0-127 are ASCII.
constexpr std::array<char16_t, 128> kHighHalf = {
    // 0x80-0x9F: А-Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0-0xAF: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0-0xDF: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0-0xEF: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0-0xFF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

}  // namespace

char32_t cp866_to_unicode(unsigned char code) {
  // The table starts at code 128, so 0xF1 reads entry 0x71, U+0451 (ё).
  return code < 0x80 ? char32_t{code} : char32_t{kHighHalf[code - 0x80]};
}

// Two runs of letters are computed, and whatever else the upper half holds is searched for in the
// table. The lower-case alphabet is split because shades and box drawing sit at 0xB0-0xDF: п
// (U+043F) gives 0xAF, but р (U+0440) gives 0xE0. So т (U+0442) becomes 0xE2, the 226 that the
// dialogue takes as No.
unsigned char unicode_to_cp866(char32_t ch) {
  if (ch < 0x80) return static_cast<unsigned char>(ch);
  if (ch >= 0x0410 && ch <= 0x043F) return static_cast<unsigned char>(0x80 + (ch - 0x0410));
  if (ch >= 0x0440 && ch <= 0x044F) return static_cast<unsigned char>(0xE0 + (ch - 0x0440));
  // Finds Ё, ё and the signs outside the two runs: ┬ (U+252C) is entry 66, so its code is 194.
  // U+FFFD is not in the table, so malformed input ends as unmapped_code.
  for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == ch) return static_cast<unsigned char>(0x80 + i);
  }
  return unmapped_code;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  // Equal sizes also keep b[i] in range in the loop below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Bytes outside A-Z pass unchanged whatever the locale, so Cyrillic letters must match
    // exactly, case included.
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // Ж (U+0416) becomes 0xD0 0x96: the top bits 0x10 go into the lead byte, the low six, 0x16,
    // into the second.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string utf8_to_cp866(std::string_view utf8) {
  std::string out;
  // Enough room in every case: no character, nor any replacement, comes from less than one byte.
  out.reserve(utf8.size());
  Utf8Decoder decoder;
  for (char byte : utf8) {
    char32_t chars[2];
    const int n = decoder.feed(static_cast<unsigned char>(byte), chars);
    for (int i = 0; i < n; ++i) out += static_cast<char>(unicode_to_cp866(chars[i]));
  }
  // Text that ends inside a character still shows one mark for it.
  if (decoder.reset()) out += static_cast<char>(unmapped_code);
  return out;
}

int Utf8Decoder::feed(unsigned char byte, char32_t out[2]) {
  if (needed_ == 0) return start(byte, out);
  if ((byte & 0xC0) != 0x80) {
    // The sequence was cut short: report it, then decode this byte afresh.
    needed_ = 0;
    out[0] = replacement;
    // Gives 1 or 2: after 0xD0, the byte 'A' yields U+FFFD and 'A', while a second 0xD0 yields
    // only U+FFFD and stays pending as a new lead byte.
    return 1 + start(byte, out + 1);
  }
  value_ = (value_ << 6) | (byte & 0x3F);
  if (--needed_ > 0) return 0;
  // Checked only once the last byte is in: the minimum refuses overlong forms (0xE0 0x80 0x80
  // gives 0, below 0x800), and the other tests refuse surrogates and values past U+10FFFF.
  const bool valid =
      value_ >= min_value_ && value_ <= 0x10FFFF && !(value_ >= 0xD800 && value_ <= 0xDFFF);
  out[0] = valid ? value_ : replacement;
  return 1;
}

int Utf8Decoder::start(unsigned char byte, char32_t* out) {
  if (byte < 0x80) {
    *out = byte;
    return 1;
  }
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (byte >= 0xC2 && byte <= 0xDF) {
    value_ = byte & 0x1F;
    needed_ = 1;
    min_value_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    value_ = byte & 0x0F;
    needed_ = 2;
    min_value_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    value_ = byte & 0x07;
    needed_ = 3;
    min_value_ = 0x10000;
  } else {
    *out = replacement;  // a stray continuation byte or a byte UTF-8 never uses
    return 1;
  }
  return 0;
}

bool Utf8Decoder::reset() {
  // value_ and min_value_ may stay as they are, since start() sets both before a new sequence uses
  // them.
  const bool had = needed_ > 0;
  needed_ = 0;
  return had;
}

}  // namespace velk::code_page
