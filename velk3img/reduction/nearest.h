// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest palette colour of a colour: by the eye-weighted distance, or
// by CIEDE2000 itself (colour_difference.h) among the few nearest by the
// eye-weighted distance, which is nearly as good a judge and much cheaper;
// and a screen mapped to a palette that way, without dithering.
#ifndef VELK3IMG_REDUCTION_NEAREST_H_
#define VELK3IMG_REDUCTION_NEAREST_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "colour_space.h"
#include "firmware/picture_format.h"
#include "reduction/distance.h"
#include "reduction/slot_minimum.h"

namespace velk::img::reduction {

// A palette of 1 to 16 colours' L*a*b*, one quantity to an array, as the
// loops that reckon its distances read it; slots past the palette's end
// repeat its first colour. Made once for a palette: written a colour at a
// time and read four at a time straight after, the arrays would stall
// each look-up.
struct PaletteColumns {
  explicit PaletteColumns(const std::vector<LabF>& palette) : size(palette.size()) {
    for (std::size_t k = 0; k < 16; ++k) {
      const LabF& q = palette[k < palette.size() ? k : 0];
      l[k] = q.l, a[k] = q.a, b[k] = q.b;
    }
  }
  std::array<float, 16> l{}, a{}, b{};
  std::size_t size;
};

// The eye-weighted distances (squared) from p to the palette's colours, in
// one loop the compiler can run four or eight at a time.
inline std::array<float, 16> distances_to(const Reference& p, const PaletteColumns& palette) {
  std::array<float, 16> d{};
  for (std::size_t k = 0; k < 16; ++k)
    d[k] = eye_distance2(p, LabF{palette.l[k], palette.a[k], palette.b[k]});
  return d;
}

// The slot of the palette colour nearest p by the eye-weighted distance;
// of colours as near, the first.
std::uint8_t nearest_of(const Reference& p, const PaletteColumns& palette);

// The palette colour nearest by CIEDE2000 itself among the three nearest by
// the eye-weighted distance, those at most 1.4 times as far as the nearest
// (beyond, the order is not in doubt, and CIEDE2000 costs more); of colours
// as near, the first. `ciede2000(k)` is CIEDE2000 (squared) from p to
// palette colour k.
template <class Ciede2000>
std::uint8_t nearest_by_ciede2000(const Reference& p, const PaletteColumns& palette,
                                  Ciede2000 ciede2000) {
  constexpr std::size_t kTried = 3;
  constexpr float kDoubt2 = 2.0F;  // squared distances
  std::array<float, 16> d = distances_to(p, palette);
  for (std::size_t k = palette.size; k < 16; ++k) d[k] = std::numeric_limits<float>::max();
  // The nearest, then the next nearest while in doubt: each the first of
  // the nearest left, which is then left out.
  const float nearest = least_of(d);
  std::uint8_t taken = static_cast<std::uint8_t>(first_at_most(d, nearest));
  std::uint8_t best = taken;
  float best_d = -1;
  for (std::size_t j = 1; j < kTried && j < palette.size; ++j) {
    d[taken] = std::numeric_limits<float>::infinity();
    const float next = least_of(d);
    if (next > kDoubt2 * nearest) break;
    taken = static_cast<std::uint8_t>(first_at_most(d, next));
    if (best_d < 0) best_d = ciede2000(best);
    const float dj = ciede2000(taken);
    if (dj < best_d) best_d = dj, best = taken;
  }
  return best;
}

// Without dithering: each element of the screen (its light) takes the
// palette colour nearest by CIEDE2000, as nearest_by_ciede2000 finds it.
void remap(const std::vector<LinearRgb>& light, const std::vector<LabF>& palette, Indices* out);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_NEAREST_H_
