// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as the generator shows them: a PNG, or 24-bit colour half
// blocks on a terminal, in the console's levels as the viewer sees them
// (measured on the console, or even steps as emulators draw them).
#ifndef VELK3IMG_PREVIEW_H_
#define VELK3IMG_PREVIEW_H_

#include <string>

#include "firmware/palette_word.h"
#include "firmware/picture_format.h"
#include "md_colour.h"

namespace velk::img {

// The PNG file of the picture in its palette's colours, 320 x 240.
std::string preview_png(const Indices& indices, const PaletteWords& palette, Levels levels);

// The picture drawn `columns` characters wide with "▀" and 24-bit colour
// escape sequences (ESC [ 38;2;R;G;B m for the upper half, ESC [ 48;2;R;G;B m
// for the lower half), each line ending with ESC [ 0 m.
std::string preview_terminal(const Indices& indices, const PaletteWords& palette, int columns,
                             Levels levels);

}  // namespace velk::img

#endif  // VELK3IMG_PREVIEW_H_
