// SPDX-License-Identifier: GPL-3.0-or-later
// A 320 x 240 picture in 16 colours of the console: the palette chosen from
// the 512 colours the console can show, and each picture element mapped to
// it, dithered or not. The parts are in reduction/.
//
// Colours are compared with an eye-weighted distance (reduction/distance.h)
// that costs a few multiplications where CIEDE2000 costs trigonometry.
//
// The palette: the picture's colours are gathered in a histogram (5 bits a
// channel, or 4 for a picture of very many colours; in a picture of many
// colours, those of only a few elements left out), the console colours
// near any of them are the candidates, and 16 of them are chosen to
// minimise the summed distance of every picture element to its nearest
// palette colour (reduction/palette_search.h). In a picture of few colours
// (a drawing, a screenshot, a sprite), a colour of a small vivid area,
// far from the picture's other colours, weighs as the eye sees it: its
// elements inside a flat area (not the blend at an edge) count several
// times, up to a fiftieth of the screen, so that swatches, icons and
// sprites keep a colour of their own.
//
// When too few colours are anyone's nearest (gradients, dark pictures), the
// remaining slots go to colours near the picture's colours moved a little
// each way, which dithering mixes. Dithered, a second palette is chosen for
// the picture's colours (3 bits a channel) moved a little each way, which
// brackets large areas (a near-black background, a sky) with colours to mix
// them from, and a third for them made more vivid, lighter and darker,
// which reaches the vivid edges of the picture's colours (a palette of
// the colours nearest to the picture's lies inside them, and dithering
// cannot mix what lies outside); a fourth is the third's colours swapped
// (one level at a time) for the same colours with the vivid ones weighing
// more.
//
// Without dithering, each element takes the palette colour nearest by
// CIEDE2000 itself of the few nearest by the eye-weighted distance
// (reduction/nearest.h). Dithering is Floyd-Steinberg error diffusion in
// linear light that leaves flat areas clean (reduction/dithering.h); an
// area darker than every palette colour, whose error drives the wanted
// colour to black, takes the palette's darkest colour in light there, not
// the mid grey the eye would call nearest to black, so that it is mixed
// in its hue, not shown as one flat grey.
//
// Which palette, and how strongly to dither: the four palettes are
// dithered on bands of rows across the screen, and the best one again with
// the error capped higher, and each trial is judged by how the eye sees it
// from across a room (reduction/trial_judge.h). Then the best palette is
// mended where it showed large areas worst and cannot mix their colour, or
// can mix it only from far colours, which dithering seldom reaches (a dark
// green mixed from greys and a bright green): with one newcomer, and with
// up to three, each taking the slot the whole picture would miss least
// (reduction/mend.h); both are tried, and the best is mended once more in
// the same way if that looked closer by 2 %. The closest dithers the whole
// screen.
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
