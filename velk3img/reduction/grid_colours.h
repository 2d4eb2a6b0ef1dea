// SPDX-License-Identifier: GPL-3.0-or-later
// The shortcut for a picture already in console colours: a screen whose
// colours all lie on the console's grid (in either levels, within the
// rounding of a resize or an editor) and are at most 16 takes exactly
// those, each element its own, with no search and no dithering.
#ifndef VELK3IMG_REDUCTION_GRID_COLOURS_H_
#define VELK3IMG_REDUCTION_GRID_COLOURS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "colour_reduction.h"
#include "md_colour.h"

namespace velk::img::reduction {

// The palette word of the RGB colour at `p` if it lies on the console's
// grid, drawn in `levels` or the other levels (each channel within 2 of a
// level's value), or nullopt.
std::optional<std::uint16_t> word_on_grid(const std::uint8_t* p, Levels levels);

// A screen of at most 16 colours, all on the console's grid, as it is,
// into `out` (whose indices have room for the screen): the palette in the
// order the colours first appear, the slots past them left as they were.
// False, with `out` partly written, for any other screen.
bool take_grid_colours(const std::vector<std::uint8_t>& screen, Levels levels, Converted* out);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_GRID_COLOURS_H_
