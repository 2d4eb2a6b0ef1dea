// SPDX-License-Identifier: GPL-3.0-or-later
// The dithered screen refined element by element towards what the eye
// sees of it. Error diffusion decides each element once, from the error
// of those before it; here every element that may change is weighed again
// against all its neighbours, before and after, as the eye blurs them
// together: it takes the palette colour that brings the blurred picture
// nearest to the blurred source, or swaps colours with the neighbour after
// it or below it when that brings it nearer still (a dot moved by one
// element keeps the mean, where a change of one element alone would not),
// and the screen is swept so until few elements change (a direct binary
// search, in the halftoning literature's name).
//
// The error is weighed in three channels of linear light: luminance, and
// two colour-difference channels (red against green, yellow against
// blue), each blurred by a Gaussian, the colour ones more widely as the
// eye makes out colour less finely; and it weighs more in dark parts of
// the picture, as one over the cube root of their luminance (lightness,
// L*, grows as the cube root: the eye tells dark colours apart by smaller
// differences of light; L*'s own slope, the cube root squared, weighed
// the dark parts too much on the bench), its colour less in vivid parts,
// as the eye tells vivid colours apart by larger differences.
//
// With the blur h, the cost of the error e is the sum of (h * e)^2; what
// changing one element by d does to it is 2 d (c * e) + d^2 c(0), where c
// is h's autocorrelation: the search keeps c * e for each channel, and
// updates it around each element it changes. A swap is two such changes,
// d at one element and -d at its neighbour, and what the two do together
// adds -2 d^2 c(1).
#ifndef VELK3IMG_REDUCTION_REFINEMENT_H_
#define VELK3IMG_REDUCTION_REFINEMENT_H_

#include <vector>

#include "colour_space.h"
#include "firmware/picture_format.h"
#include "reduction/screen.h"

namespace velk::img::reduction {

// Refines `indices` (a dithered screen of the palette whose colours'
// light is `palette_light`) towards the screen's `light`; the elements
// marked `fixed` keep their colour.
void refine_as_seen(const std::vector<LinearRgb>& light, const std::vector<bool>& fixed,
                    const std::vector<LinearRgb>& palette_light, Indices* indices);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_REFINEMENT_H_
