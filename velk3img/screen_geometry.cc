// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_geometry.h"

#include <cmath>

namespace velk::img {

std::vector<int> lines_about(int centre, double spacing, int extent) {
  std::vector<int> below, lines;
  if (spacing < 1) return lines;
  for (int k = 0;; ++k) {
    const int offset = static_cast<int>(std::lround(k * spacing));
    const bool low = centre - offset >= 0, high = centre + offset < extent;
    if (!low && !high) break;
    if (low && k > 0) below.push_back(centre - offset);
    if (high) lines.push_back(centre + offset);
  }
  lines.insert(lines.begin(), below.rbegin(), below.rend());
  return lines;
}

}  // namespace velk::img
