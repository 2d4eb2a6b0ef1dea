// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest mix by Frank-Wolfe steps from the nearest palette colour:
// each step moves towards the palette colour that the way to `want` points
// to most, as far along as brings the mix nearest. Where the nearest mix
// lies on an edge or a corner of the hull it is reached in a step or two;
// on a face the steps zigzag towards it, and 64 of them come within a
// thousandth.
#include "palette_mixes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velk::img {

float distance_to_mixes(const LinearRgb& want, const std::vector<LinearRgb>& palette) {
  auto apart2 = [](const LinearRgb& x, const LinearRgb& y) {
    return (x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) + (x.b - y.b) * (x.b - y.b);
  };
  LinearRgb mix = palette.front();
  for (const LinearRgb& p : palette) {
    if (apart2(p, want) < apart2(mix, want)) mix = p;
  }
  for (int step = 0; step < 64; ++step) {
    const LinearRgb off{mix.r - want.r, mix.g - want.g, mix.b - want.b};
    const LinearRgb* towards = &palette.front();
    float most = std::numeric_limits<float>::max();
    for (const LinearRgb& p : palette) {
      const float along = off.r * p.r + off.g * p.g + off.b * p.b;
      if (along < most) most = along, towards = &p;
    }
    const LinearRgb way{mix.r - towards->r, mix.g - towards->g, mix.b - towards->b};
    const float length2 = way.r * way.r + way.g * way.g + way.b * way.b;
    if (length2 <= 0) break;
    const float t =
        std::clamp((off.r * way.r + off.g * way.g + off.b * way.b) / length2, 0.0F, 1.0F);
    if (t <= 0) break;
    mix = {mix.r - t * way.r, mix.g - t * way.g, mix.b - t * way.b};
  }
  return std::sqrt(apart2(mix, want));
}

}  // namespace velk::img
