// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures as the generator shows them: a PNG, or 24-bit colour half
// blocks on a terminal, in the console's levels as the viewer sees them
// (measured on the console, or even steps as emulators draw them).
#ifndef VELK3IMG_PREVIEW_H_
#define VELK3IMG_PREVIEW_H_

#include <cstdint>
#include <string>
#include <vector>

#include "firmware/palette_word.h"
#include "firmware/picture_format.h"
#include "md_colour.h"
#include "tv_shape.h"

namespace velk::img {

// The PNG file of the picture in its palette's colours, 320 x 240.
std::string preview_png(const Indices& indices, const PaletteWords& palette, Levels levels);

// A PNG file of width x height RGB pixels, 8 bits a channel, rows from the
// top (the picture as the television shows it, tv_preview.h).
std::string truecolour_png(int width, int height, const std::vector<std::uint8_t>& rgb);

// The picture drawn `columns` characters wide with "▀" and 24-bit colour
// escape sequences (ESC [ 38;2;R;G;B m for the upper half, ESC [ 48;2;R;G;B m
// for the lower half), each line ending with ESC [ 0 m; as many rows as
// show the screen in its shape on a television of `shape` when a half
// block is square (square: the 4:3 of the elements as they are).
std::string preview_terminal(const Indices& indices, const PaletteWords& palette, int columns,
                             Levels levels, TvShape shape);

}  // namespace velk::img

#endif  // VELK3IMG_PREVIEW_H_
