// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-16 text, as it arrives a unit at a time, turned into key codes: one
// code page 866 code per character. Code page 866 has no character outside
// the Basic Multilingual Plane, so a surrogate pair (such a character) is one
// unmapped code, and so is a lone surrogate, a half without its other half.
// Used for the key events of a Windows console and for redirected input
// in UTF-16 little-endian, in UTF-8 or in a code page other than 866, once
// decoded to UTF-16.
#ifndef VELK_CONSOLE_UTF16_KEYS_H_
#define VELK_CONSOLE_UTF16_KEYS_H_

#include "text/code_page.h"

namespace velk::console {

class Utf16Keys {
 public:
  // Takes the next unit; stores the codes it settles in out (none, one, or
  // two when it follows a high half without being its low half) and
  // returns their number.
  int unit(char16_t u, unsigned char out[2]) {
    int n = 0;
    if (high_ != 0) {
      high_ = 0;
      out[n++] = code_page::unmapped_code;  // the pair, or a lone high half
      if (is_low_surrogate(u)) return n;
    }
    if (is_high_surrogate(u)) {
      high_ = u;  // its low half follows
    } else if (is_low_surrogate(u)) {
      out[n++] = code_page::unmapped_code;
    } else {
      out[n++] = code_page::unicode_to_cp866(u);
    }
    return n;
  }

  // The input has ended: a high half still waiting is a key of its own.
  // Stores it in out and returns 1, or returns 0.
  int end(unsigned char out[1]) {
    if (high_ == 0) return 0;
    high_ = 0;
    out[0] = code_page::unmapped_code;
    return 1;
  }

 private:
  static bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
  static bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

  char16_t high_ = 0;
};

}  // namespace velk::console

#endif  // VELK_CONSOLE_UTF16_KEYS_H_
