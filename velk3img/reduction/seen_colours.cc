// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/seen_colours.h"

#include "colour_difference.h"
#include "reduction/screen.h"

namespace velk::img::reduction {

float SeenColour::ciede2000_to(std::uint16_t colour, const LabF& lab) {
  for (std::size_t k = 0; k < kKept; ++k) {
    if (compared[k] == colour) return squared[k];
  }
  const float d = ciede2000_squared(reference.lab, lab);
  compared[next] = colour, squared[next] = d;
  next = static_cast<std::uint8_t>((next + 1) % kKept);
  return d;
}

SeenColourCache::SeenColourCache(const std::vector<LinearRgb>& light, Grid grid)
    : light_(light), cell_place_(grid.cells(), kNowhere), element_place_(kPixels, kNowhere) {
  colours_.reserve(grid.cells() + kPixels);
}

}  // namespace velk::img::reduction
