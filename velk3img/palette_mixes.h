// SPDX-License-Identifier: GPL-3.0-or-later
// What dithering can mix from a palette: in linear light, where the eye
// averages neighbouring elements, the colours of a dithered area are the
// palette's colours mixed in some proportions, the palette's convex hull.
#ifndef VELK3IMG_PALETTE_MIXES_H_
#define VELK3IMG_PALETTE_MIXES_H_

#include <vector>

#include "colour_space.h"

namespace velk::img {

// The distance in linear light from `want` to the nearest colour that
// dithering can mix from `palette` (not empty): 0 when `want` is one of
// the mixes.
float distance_to_mixes(const LinearRgb& want, const std::vector<LinearRgb>& palette);

}  // namespace velk::img

#endif  // VELK3IMG_PALETTE_MIXES_H_
