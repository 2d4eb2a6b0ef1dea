// SPDX-License-Identifier: GPL-3.0-or-later
// The palette dialogue: a picture's 16 palette words, typed in as groups of
// four hexadecimal characters read off the picture converter ImaGenesis.
#ifndef VELK_REWRITE_PALETTE_DIALOGUE_H_
#define VELK_REWRITE_PALETTE_DIALOGUE_H_

#include <cstdint>
#include <functional>

#include "console/console_interface.h"
#include "firmware/palette_word.h"

namespace velk {

// Converts two characters of a group into a byte: aa gives the high four
// bits, bb the low four. '0'-'9', 'a'-'f' and 'A'-'F' have their hexadecimal
// value; any other code (the zero byte of an unfilled position included)
// counts as itself, unshifted; the sum is taken modulo 256.
std::uint8_t perevod(std::uint8_t aa, std::uint8_t bb);

// The key filter of a group: the characters 0-9 and a-f are taken. Enter
// (13) ends a group and is handled before this test; everything else,
// the capital letters A-F included, is refused without a sign.
bool accepted_key(int code);

// Where the dialogue gets its keys: a code 0-255. A reader that meets the
// end of its input must not return (it stops the run).
using KeyReader = std::function<int()>;

// The dialogue for picture n on the console: the three header lines, then
// groups 1 to 16, each echoed as it is typed and shown as the palette word
// it makes. The walk puts the words into palette slot n.
PaletteWords palette_dialogue(int n, ConsoleInterface& console, const KeyReader& read_key);

}  // namespace velk

#endif  // VELK_REWRITE_PALETTE_DIALOGUE_H_
