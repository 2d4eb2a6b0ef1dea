// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/candidates.h"

#include <cmath>
#include <cstddef>

#include "reduction/screen.h"

namespace velk::img::reduction {

Candidates candidates_for(Levels levels) {
  Candidates out;
  for (int k = 0; k < 8; ++k) out.level_light[k] = srgb_to_linear(level_value(k, levels));
  for (int r = 0; r < 8; ++r) {
    for (int g = 0; g < 8; ++g) {
      for (int b = 0; b < 8; ++b) {
        const int c = r << 6 | g << 3 | b;
        out.linear[c] = {out.level_light[r], out.level_light[g], out.level_light[b]};
        out.lab[c] = linear_to_lab(out.linear[c]);
      }
    }
  }
  return out;
}

std::uint16_t candidate_word(int c) { return levels_to_word(c >> 6, c >> 3 & 7, c & 7); }

int nearest_level_of_light(const std::array<float, 8>& light, float v) {
  int best = 0;
  for (int k = 1; k < 8; ++k) {
    if (std::abs(light[k] - v) < std::abs(light[best] - v)) best = k;
  }
  return best;
}

std::vector<int> candidates_near(const std::vector<std::uint8_t>& screen, const Candidates& all) {
  std::array<int, 256> level_of{};
  for (int v = 0; v < 256; ++v)
    level_of[v] =
        nearest_level_of_light(all.level_light, srgb_to_linear(static_cast<std::uint8_t>(v)));
  std::array<bool, 512> near{};
  std::array<bool, 512> seen{};
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = &screen[4 * i];
    const int r = level_of[p[0]], g = level_of[p[1]], b = level_of[p[2]];
    const int key = r << 6 | g << 3 | b;
    if (seen[key]) continue;
    seen[key] = true;
    for_each_around(r, g, b, [&near](int c) { near[c] = true; });
  }
  std::vector<int> out;
  for (int c = 0; c < 512; ++c) {
    if (near[c]) out.push_back(c);
  }
  return out;
}

}  // namespace velk::img::reduction
