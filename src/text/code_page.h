// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 866 (DOS Cyrillic) and UTF-8.
//
// The generator's builders have always typed and read the dialogue in code
// page 866, and the key codes the dialogue compares (194 and 226 for "No",
// 48-57 and 97-102 for hexadecimal digits) are codes of that code page. The
// program keeps its texts as UTF-8 and converts at the console edge: text
// going out is encoded for the console, keys coming in are turned into
// code page 866 codes before anything judges them.
#ifndef VELK_TEXT_CODE_PAGE_H_
#define VELK_TEXT_CODE_PAGE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace velk::code_page {

// The code a character gets when code page 866 has no place for it. The
// dialogue refuses it, and it is not 0, so it is never read as the first
// half of an extended key.
inline constexpr unsigned char unmapped_code = '?';

// The Unicode character of a code page 866 code.
char32_t cp866_to_unicode(unsigned char code);

// The code page 866 code of a Unicode character, or unmapped_code.
unsigned char unicode_to_cp866(char32_t ch);

// Compares two texts, taking the ASCII letters A-Z and a-z as equal.
bool ascii_iequal(std::string_view a, std::string_view b);

// Appends the UTF-8 form of ch (a valid scalar value) to out.
void append_utf8(std::string& out, char32_t ch);

// Re-encodes valid UTF-8 text as code page 866; characters that the code
// page lacks become unmapped_code.
std::string utf8_to_cp866(std::string_view utf8);

// Step-by-step UTF-8 decoder for text that arrives a byte at a time (keys).
// A malformed sequence yields one U+FFFD for the bytes read so far; a byte
// that cut a sequence short is then decoded afresh, so the character that
// follows a broken one is never lost.
class Utf8Decoder {
 public:
  static constexpr char32_t replacement = 0xFFFD;

  // Feeds one byte; stores the characters it completes in out (none, one,
  // or two when it cut a broken sequence short) and returns their number.
  int feed(unsigned char byte, char32_t out[2]);

  // True while a multi-byte character is half read.
  bool in_sequence() const { return needed_ > 0; }

  // Forgets a half-read character (at the end of the input); returns true
  // if there was one, which the caller then counts as a replacement.
  bool reset();

 private:
  int start(unsigned char byte, char32_t* out);

  char32_t value_ = 0;
  char32_t min_value_ = 0;
  int needed_ = 0;
};

}  // namespace velk::code_page

#endif  // VELK_TEXT_CODE_PAGE_H_
