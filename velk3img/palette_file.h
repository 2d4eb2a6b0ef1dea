// SPDX-License-Identifier: GPL-3.0-or-later
// A palette file, risN.palette: 16 lines, each the four small hexadecimal
// characters of one palette word in group order. These are exactly the keys
// the palette dialogue takes, so the file can be typed or piped into it.
//
// The dialogue takes any four such characters, and the firmware holds the
// word as typed; the console reads only the bits 0000 BBB0 GGG0 RRR0 of it.
// A word with other bits set (0605, 1eee: written by hand, or extracted
// from a firmware that holds it) is taken as it is, with a warning: it
// shows as its readable bits alone (0604, 0eee).
#ifndef VELK3IMG_PALETTE_FILE_H_
#define VELK3IMG_PALETTE_FILE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/palette_word.h"
#include "message.h"

namespace velk::img {

std::string format_palette(const PaletteWords& palette);

// The palette of a file's text (LF or CR LF line ends), or nullopt with
// *error saying what is wrong: not 16 lines, or a line that is not four
// small hexadecimal characters.
std::optional<PaletteWords> parse_palette(std::string_view text, std::optional<Message>* error);

// A warning for each word of `palette` with bits the console ignores (not
// is_palette_word), naming its line and the word the console shows.
std::vector<Message> ignored_bits(const PaletteWords& palette);

}  // namespace velk::img

#endif  // VELK3IMG_PALETTE_FILE_H_
