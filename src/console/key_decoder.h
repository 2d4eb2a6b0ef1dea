// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the bytes of the key input into the key codes of a PC keyboard.
//
// The dialogue works on the key codes of a PC console in code page 866: one
// code 1-255 for a character key, and for a cursor, editing or function key
// two codes, 0 and then the key's scan code. A terminal sends characters in
// the locale's encoding and those keys as escape sequences; this decoder
// maps both to that form. It is a pure state machine: bytes go in through
// feed(), finished key codes come out through next(), and pause() tells it
// that no further byte came within the escape timeout.
//
// The locale's encoding is one of three (console.h): UTF-8, each character
// decoded and given its code page 866 code; code page 866, each byte its own
// code; or another single-byte set (KOI8-R, CP1251, ISO-8859-5, ...), given
// as the character each byte stands for, each byte 128-255 then the code
// page 866 code of its character (KOI8-R's D4 and CP1251's F2, the letter т,
// are both 226). Bytes 0-127 are ASCII in every one of them. A character
// code page 866 lacks, or a byte that stands for none, is the unmapped code.
//
// Escape sequences recognised (CSI = ESC [, SS3 = ESC O; a CSI sequence may
// carry parameters such as the modifier in ESC [ 1 ; 5 A, which are ignored):
//   CSI A / SS3 A  Up 72        CSI B / SS3 B  Down 80
//   CSI C / SS3 C  Right 77     CSI D / SS3 D  Left 75
//   CSI H / SS3 H / CSI 1 ~ / CSI 7 ~  Home 71
//   CSI F / SS3 F / CSI 4 ~ / CSI 8 ~  End 79
//   CSI 2 ~ Insert 82   CSI 3 ~ Delete 83   CSI 5 ~ PgUp 73   CSI 6 ~ PgDn 81
//   SS3 P..S / CSI P..S / CSI 11..15 ~ / ESC [ [ A..E (Linux console)  F1-F5 59-63
//   CSI 17..21 ~  F6-F10 64-68    CSI 23 ~  F11 133    CSI 24 ~  F12 134
//   SS3 M  keypad Enter 13;  SS3 j..y  keypad * + , - . / 0-9 in application mode
// Any other sequence is swallowed whole: none of its bytes becomes a key.
// Alt with any key is swallowed too, in each of the forms terminals send it:
// ESC and a character (Alt+a), ESC and a key's sequence (ESC ESC [ A, Alt+Up
// in rxvt), a modifier parameter holding Alt or Meta (ESC [ 1 ; 3 A, Alt+Up
// in xterm), and ESC ESC alone (Alt+Escape). ESC alone, with no byte after
// it within the timeout, is the Escape key, 27; of three ESC in a row the
// first is Escape.
//
// Input from a pipe or a file is text, read character by character, with
// nothing interpreted: 27 is just 27, byte 0 is code 0. A byte-order mark at
// its very start says its encoding and is no key: EF BB BF is UTF-8 (in any
// locale), FF FE is UTF-16 little-endian, decoded unit by unit (a surrogate
// pair or a lone surrogate is one unmapped code, utf16_keys.h); without one
// the locale's encoding holds. Its line ends are no keys (line_ends.h): CR
// LF is the single code 10, which the dialogue refuses as it does a lone LF,
// while a CR on its own stays Enter, 13. A terminal's CR is always Enter.
#ifndef VELK_CONSOLE_KEY_DECODER_H_
#define VELK_CONSOLE_KEY_DECODER_H_

#include <cstdint>

#include "console/console.h"
#include "console/line_ends.h"
#include "console/utf16_keys.h"
#include "text/code_page.h"

namespace velk {

class KeyDecoder {
 public:
  // Keys in UTF-8 or in code page 866 (charset utf8 or cp866). terminal:
  // escape sequences are keys (a terminal); otherwise every character is a
  // key and nothing is interpreted (a pipe or a file), a byte-order mark may
  // say the encoding instead of charset, and CR LF is one line end.
  KeyDecoder(console::Charset charset, bool terminal);
  // Keys in a single-byte set: chars holds the character of each byte.
  KeyDecoder(const console::ByteChars& chars, bool terminal);

  void feed(unsigned char byte);
  // No byte came within the timeout: a lone ESC is the Escape key, a
  // sequence cut short is dropped.
  void pause();
  // The input has ended: whatever is half read is settled as by pause(),
  // a character cut short becomes the unmapped code, and a CR still held
  // (redirected input) is Enter.
  void end();

  // True while an escape sequence is half read: the caller settles it with
  // pause() if no byte follows within the timeout. (A character half read
  // waits for its remaining bytes however long they take.)
  bool escape_pending() const { return state_ != State::ground; }

  // Takes the next finished key code, 0-255; false when there is none.
  bool next(unsigned char* code);

 private:
  enum class State { ground, escape, csi, csi_bracket, ss3 };
  // Redirected input's encoding: undecided while a byte-order mark may be
  // forming, then the locale's (UTF-8 after a UTF-8 mark) or UTF-16
  // little-endian.
  enum class Encoding { undecided, charset, utf16le };

  void redirected(unsigned char byte);
  void mark_byte(unsigned char byte);
  void no_mark();
  void utf16_byte(unsigned char byte);
  void character(unsigned char byte);
  // A finished code: through the line ends when the input is redirected.
  void emit(unsigned char code);
  void push(unsigned char code);
  void emit_extended(unsigned char scan);
  void finish_csi(unsigned char final_byte);
  void finish_ss3(unsigned char final_byte);
  // Whether the sequence just finished came with an ESC prefix (Alt).
  bool take_alt();

  // Whether characters are decoded as UTF-8; otherwise each byte is one
  // character, whose code page 866 code codes_ holds.
  bool decode_utf8_;
  unsigned char codes_[256] = {};
  bool terminal_;
  State state_ = State::ground;
  Encoding encoding_;
  code_page::Utf8Decoder utf8_;
  // Redirected input: its first bytes while they may be a byte-order mark;
  // the first byte of a UTF-16 unit; the characters and line ends.
  unsigned char mark_[3] = {};
  std::uint8_t mark_size_ = 0;
  unsigned char unit_low_ = 0;
  bool unit_half_ = false;
  console::Utf16Keys utf16_;
  console::LineEnds line_ends_;
  // The first two numeric parameters of a CSI sequence (capped): the key
  // and the modifier; which one is being read; whether digits, a
  // sub-parameter or odd bytes were seen.
  unsigned param_ = 0;
  unsigned modifier_ = 0;
  int param_index_ = 0;
  bool param_seen_ = false;
  bool sub_param_ = false;
  bool odd_ = false;
  // An ESC came before this one: Alt and a key that sends ESC itself.
  bool alt_ = false;
  // The next character decoded belongs to an Alt-key sequence: drop it.
  bool drop_char_ = false;
  // Finished codes waiting to be taken: at most a few per byte fed.
  unsigned char queue_[8] = {};
  std::uint8_t head_ = 0, size_ = 0;
};

}  // namespace velk

#endif  // VELK_CONSOLE_KEY_DECODER_H_
