// SPDX-License-Identifier: GPL-3.0-or-later
// How different two 320 x 240 pictures look.
//
// seen: a spatial colour difference in the manner of S-CIELAB (Zhang and
// Wandell, 1997). Each picture is split into luminance Y and two chroma
// channels that vanish on greys, X/Xn - Y and Z/Zn - Y; each channel is
// blurred with S-CIELAB's sums of Gaussians at 20 samples a degree (240
// lines seen from about four picture heights); the blurred channels go
// back to X, Y, Z and L*a*b*, and the figure is their mean CIEDE2000.
//
// exact: the mean CIEDE2000 of the picture elements, one by one.
#ifndef VELK_BENCH_SEEN_DIFFERENCE_H_
#define VELK_BENCH_SEEN_DIFFERENCE_H_

#include <cstdint>
#include <vector>

#include "colour_space.h"

namespace velk::bench {

// Both take 320 x 240 pictures of 8-bit sRGB, `channels` bytes an element
// (3 or 4; a fourth is ignored).
double seen_difference(const std::vector<std::uint8_t>& a, int a_channels,
                       const std::vector<std::uint8_t>& b, int b_channels);
// How a picture looks: its blurred L*a*b* of seen_difference, once for a
// reference compared with many pictures.
std::vector<velk::img::Lab> seen_lab(const std::vector<std::uint8_t>& rgb, int channels);
double seen_difference(const std::vector<velk::img::Lab>& a_seen,
                       const std::vector<std::uint8_t>& b, int b_channels);
double exact_difference(const std::vector<std::uint8_t>& a, int a_channels,
                        const std::vector<std::uint8_t>& b, int b_channels);

}  // namespace velk::bench

#endif  // VELK_BENCH_SEEN_DIFFERENCE_H_
