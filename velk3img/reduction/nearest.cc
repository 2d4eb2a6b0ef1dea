// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/nearest.h"

#include "colour_difference.h"
#include "reduction/screen.h"

namespace velk::img::reduction {

std::uint8_t nearest_of(const Reference& p, const PaletteColumns& palette) {
  std::array<float, 16> d = distances_to(p, palette);
  // Slots past the end repeat the first colour; the largest float keeps them out of the choice.
  for (std::size_t k = palette.size; k < 16; ++k) d[k] = std::numeric_limits<float>::max();
  return static_cast<std::uint8_t>(first_at_most(d, least_of(d)));
}

// `light` must hold kPixels elements and `out` have room for as many. The columns are made once,
// before the loop, and the indices follow the order of `palette`.
void remap(const std::vector<LinearRgb>& light, const std::vector<LabF>& palette, Indices* out) {
  const PaletteColumns columns(palette);
  for (std::size_t i = 0; i < kPixels; ++i) {
    const Reference p = reference_of(linear_to_lab(light[i]));
    (*out)[i] = nearest_by_ciede2000(
        p, columns, [&](std::size_t k) { return ciede2000_squared(p.lab, palette[k]); });
  }
}

}  // namespace velk::img::reduction
