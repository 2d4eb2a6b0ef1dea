// SPDX-License-Identifier: GPL-3.0-or-later
// A 320 x 240 picture in 16 colours of the console: the palette chosen from
// the 512 colours the console can show, and each picture element mapped to
// it, dithered or not. In short: the picture's colours in a histogram, four
// palettes searched for them (the nearest, the bracketing, the vivid and
// the vivid-first), each dithered on trial rows and judged as the eye sees
// it, the best mended where it cannot mix a large area, the closest
// dithering the whole screen, that dither then refined element by element
// as the eye sees it. The parts are in reduction/; the whole
// method, step by step, is in docs/colour-reduction.md.
#ifndef VELK3IMG_COLOUR_REDUCTION_H_
#define VELK3IMG_COLOUR_REDUCTION_H_

#include <cstdint>
#include <vector>

#include "firmware/picture_format.h"
#include "md_colour.h"

namespace velk::img {

struct Converted {
  Indices indices;
  PaletteWords palette{};
};

struct Reduction {
  bool dither = true;
  Levels levels = Levels::measured;  // how the console's levels look to the viewer
};

// The best 16 console colours for a 320 x 240 RGBA screen (alpha ignored)
// and the picture in them. A screen whose colours fall on at most 16 of the
// console's takes exactly those.
Converted reduce_colours(const std::vector<std::uint8_t>& screen, const Reduction& how);

}  // namespace velk::img

#endif  // VELK3IMG_COLOUR_REDUCTION_H_
