// SPDX-License-Identifier: GPL-3.0-or-later
// The distance from a colour to what dithering can mix from a palette, on
// palettes whose hull is plain to see: a colour of the palette or inside
// it is 0 away; outside, the distance is to the nearest corner, edge or
// face.
#include "palette_mixes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velk::img {
namespace {

struct MixCase {
  std::string what;
  std::vector<LinearRgb> palette;
  LinearRgb want;
  float distance;
};

TEST(PaletteMixes, DistanceToTheNearestMix) {
  const LinearRgb black{0, 0, 0}, white{1, 1, 1}, red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
  const std::vector<MixCase> cases = {
      {"a palette colour", {black, white, red}, red, 0},
      {"one colour only", {green}, {0, 0.5F, 0}, 0.5F},
      {"inside a triangle", {red, green, blue}, {0.2F, 0.3F, 0.5F}, 0},
      {"inside a tetrahedron", {black, red, green, blue}, {0.1F, 0.2F, 0.3F}, 0},
      // The grey axis is nearest at a third of white.
      {"off an edge, red from greys", {black, white}, red, std::sqrt(6.0F) / 3},
      {"past a corner", {black, {0.5F, 0.5F, 0.5F}}, white, std::sqrt(0.75F)},
      // The face r + g + b = 1 is nearest at its middle.
      {"off a face", {red, green, blue}, {0.6F, 0.6F, 0.6F}, 0.8F / std::sqrt(3.0F)},
      {"beside a face, pale cream from greys and two yellows",
       {{0.62F, 0.62F, 0.62F}, {1, 1, 0.62F}, {1, 0.62F, 0.18F}},
       {0.92F, 0.86F, 0.75F},
       -1},
  };
  for (const MixCase& c : cases) {
    const float d = distance_to_mixes(c.want, c.palette);
    if (c.distance < 0) {
      EXPECT_GT(d, 0.01F) << c.what;
    } else {
      EXPECT_NEAR(d, c.distance, 1e-3F) << c.what;
    }
  }
}

}  // namespace
}  // namespace velk::img
