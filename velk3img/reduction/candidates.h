// SPDX-License-Identifier: GPL-3.0-or-later
// The console's colours as candidates for the palette: the 512 of them
// (3 bits a channel, numbered r << 6 | g << 3 | b) as the viewer sees
// them, and those worth trying for a picture.
#ifndef VELK3IMG_REDUCTION_CANDIDATES_H_
#define VELK3IMG_REDUCTION_CANDIDATES_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "colour_space.h"
#include "md_colour.h"

namespace velk::img::reduction {

// The 512 console colours as the viewer sees them.
struct Candidates {
  std::array<LinearRgb, 512> linear{};
  std::array<LabF, 512> lab{};
  std::array<float, 8> level_light{};
};

Candidates candidates_for(Levels levels);

// The palette word of console colour `c`.
std::uint16_t candidate_word(int c);

// The level whose light is nearest `v`.
int nearest_level_of_light(const std::array<float, 8>& light, float v);

// Calls f(c) for each console colour within one level, in every channel,
// of levels (r, g, b), red slowest and blue fastest.
template <class F>
void for_each_around(int r, int g, int b, F f) {
  for (int nr = std::max(0, r - 1); nr <= std::min(7, r + 1); ++nr) {
    for (int ng = std::max(0, g - 1); ng <= std::min(7, g + 1); ++ng) {
      for (int nb = std::max(0, b - 1); nb <= std::min(7, b + 1); ++nb) f(nr << 6 | ng << 3 | nb);
    }
  }
}

// The console colours worth trying for an RGBA screen, in their order:
// within one level, in every channel, of the nearest console colour of
// some picture colour.
std::vector<int> candidates_near(const std::vector<std::uint8_t>& screen, const Candidates& all);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_CANDIDATES_H_
