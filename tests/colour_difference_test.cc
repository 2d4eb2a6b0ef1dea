// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img's CIEDE2000, worked out without the C library's trigonometry,
// against pairs of the published test data (Sharma, Wu and Dalal, 2005):
// blues where the rotation term counts, hues either side of the wrap at
// 0 and 360 degrees, a grey, a large difference.
#include "colour_difference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velk::img {
namespace {

TEST(ColourDifference, AgreesWithThePublishedTestData) {
  struct Pair {
    LabF x, y;
    float expected;
  };
  const Pair pairs[] = {
      {{50.0F, 2.6772F, -79.7751F}, {50.0F, 0.0F, -82.7485F}, 2.0425F},
      {{50.0F, 3.1571F, -77.2803F}, {50.0F, 0.0F, -82.7485F}, 2.8615F},
      {{50.0F, 2.8361F, -74.0200F}, {50.0F, 0.0F, -82.7485F}, 3.4412F},
      {{50.0F, 0.0F, 0.0F}, {50.0F, -1.0F, 2.0F}, 2.3669F},
      {{50.0F, 2.4900F, -0.0010F}, {50.0F, -2.4900F, 0.0009F}, 7.1792F},
      {{50.0F, 2.4900F, -0.0010F}, {50.0F, -2.4900F, 0.0011F}, 7.2195F},
      {{50.0F, 2.5F, 0.0F}, {73.0F, 25.0F, -18.0F}, 27.1492F},
      {{60.2574F, -34.0099F, 36.2677F}, {60.4626F, -34.1751F, 39.4387F}, 1.2644F},
  };
  for (const Pair& pair : pairs) {
    EXPECT_NEAR(std::sqrt(ciede2000_squared(pair.x, pair.y)), pair.expected, 0.001F)
        << pair.x.l << " " << pair.x.a << " " << pair.x.b << " against " << pair.y.l << " "
        << pair.y.a << " " << pair.y.b;
    EXPECT_NEAR(std::sqrt(ciede2000_squared(pair.y, pair.x)), pair.expected, 0.001F)
        << "the other way round";
  }
}

}  // namespace
}  // namespace velk::img
