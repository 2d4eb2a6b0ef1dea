// SPDX-License-Identifier: GPL-3.0-or-later
// The flat areas of a picture: where it is one colour over an area, as a
// drawing's fills, a screenshot's windows and a picture's black bars are.
// Dithering leaves them clean (dithering.h). What looks flat but belongs
// to a smooth change is not flat: the steps of a slow gradient, and the
// plateaus of one colour that a gently shaded area breaks into (a
// photograph's soft light, stored in a JPEG of few levels).
#ifndef VELK3IMG_REDUCTION_FLAT_AREAS_H_
#define VELK3IMG_REDUCTION_FLAT_AREAS_H_

#include <cstdint>
#include <vector>

namespace velk::img::reduction {

// The elements whose eight neighbours (those inside the screen) have their
// colour; `colours` is the screen's, of screen_colours.
std::vector<bool> same_as_neighbours(const std::vector<std::uint32_t>& colours);

// The elements of an RGBA screen inside a flat area: those whose eight
// neighbours (those inside the screen) have their colour, but for
// - the steps of a smooth gradient: a run of one colour along a row or
//   column, at most 64 long, between colours at most 3 of 255 off it in
//   each channel (or such a colour and the screen's edge), or longer
//   between two such colours on either side of it, as in a ramp;
// - a plateau: an area of flat elements of one colour (joined across and
//   down) whose runs along rows and columns end, more often than not, at a
//   colour at most 3 of 255 off it.
// `colours` is the screen's, of screen_colours, and `same` its
// same_as_neighbours.
std::vector<bool> flat_elements(const std::vector<std::uint8_t>& screen,
                                const std::vector<std::uint32_t>& colours,
                                const std::vector<bool>& same);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_FLAT_AREAS_H_
