// SPDX-License-Identifier: GPL-3.0-or-later
// A picture as the television shows it: in the shape of the set's own
// square elements (tv_shape.h), so that a computer screen, whose pixels are
// square, shows it as the set does.
#ifndef VELK3IMG_TV_PREVIEW_H_
#define VELK3IMG_TV_PREVIEW_H_

#include <cstdint>
#include <string>
#include <vector>

#include "firmware/palette_word.h"
#include "firmware/picture_format.h"
#include "md_colour.h"
#include "tv_shape.h"

namespace velk::img {

// 480 lines, each of the console's lines drawn twice (the set draws it in
// both fields), each line round(640 x pixel_aspect) pixels wide: 710 on a
// 625-line set, 585 on a 525-line one, 640 square.
struct TvPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 8 bits a channel, rows from the top
};

int tv_line_width(TvShape shape);

// The picture in its palette's colours as the set shows it. A line is an
// analogue signal that holds each element's colour for its time; each pixel
// of the preview is that signal's light averaged over the pixel's width (a
// box filter, in linear light), so an edge between two elements that falls
// inside a pixel mixes their light as the eye does there.
TvPicture tv_picture(const Indices& indices, const PaletteWords& palette, Levels levels,
                     TvShape shape);

// The same as a PNG file.
std::string tv_preview_png(const Indices& indices, const PaletteWords& palette, Levels levels,
                           TvShape shape);

}  // namespace velk::img

#endif  // VELK3IMG_TV_PREVIEW_H_
