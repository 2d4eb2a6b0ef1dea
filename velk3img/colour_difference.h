// SPDX-License-Identifier: GPL-3.0-or-later
// CIEDE2000, the colour difference the eye agrees with best, in single
// precision. Its angles, sines and exponential are worked out by
// polynomials of plain arithmetic, not by the C library, so that velk3img
// on Linux and Windows and the page in the browser get the same bits.
#ifndef VELK3IMG_COLOUR_DIFFERENCE_H_
#define VELK3IMG_COLOUR_DIFFERENCE_H_

#include "colour_space.h"

namespace velk::img {

// The square of CIEDE2000 between two colours (kL = kC = kH = 1).
float ciede2000_squared(const LabF& x, const LabF& y);

}  // namespace velk::img

#endif  // VELK3IMG_COLOUR_DIFFERENCE_H_
