// SPDX-License-Identifier: GPL-3.0-or-later
// A palette file, risN.palette: 16 lines, each the four small hexadecimal
// characters of one palette word in group order. These are exactly the keys
// the palette dialogue takes, so the file can be typed or piped into it.
#ifndef VELK3IMG_PALETTE_FILE_H_
#define VELK3IMG_PALETTE_FILE_H_

#include <optional>
#include <string>
#include <string_view>

#include "firmware/palette_word.h"
#include "message.h"

namespace velk::img {

std::string format_palette(const PaletteWords& palette);

// The palette of a file's text (LF or CR LF line ends), or nullopt with
// *error saying what is wrong; a word with bits the console does not read
// (not is_palette_word) is wrong.
std::optional<PaletteWords> parse_palette(std::string_view text, std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_PALETTE_FILE_H_
