// SPDX-License-Identifier: GPL-3.0-or-later
// The refinement of a dithered screen as the eye sees it, on crafted
// screens: from bands of the nearest palette colour, undithered, it mixes
// a flat grey and a grey ramp from four greys in their own light (within
// 0.03 in every channel); what it is told to keep, and what lies darker
// than half the palette's darkest colour above black, keeps its colour.
// (It changes one element at a time: from such a start a mix of colours
// can stay a few hundredths off in a channel; from error diffusion's
// dither, as the import starts it, the hue tests check the mean.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "colour_space.h"
#include "reduction/refinement.h"
#include "reduction/screen.h"

namespace velk::img::reduction {
namespace {

LinearRgb light_of(int r, int g, int b) {
  return {srgb_to_linear(static_cast<std::uint8_t>(r)),
          srgb_to_linear(static_cast<std::uint8_t>(g)),
          srgb_to_linear(static_cast<std::uint8_t>(b))};
}

// The mean light, per channel, that a box of the screen shows and that its
// source has.
struct Means {
  LinearRgb shown{0, 0, 0}, source{0, 0, 0};
};

Means means_in(const std::vector<LinearRgb>& light, const std::vector<LinearRgb>& palette,
               const Indices& indices, int x0, int x1) {
  Means m;
  double n = 0;
  double s[3] = {}, t[3] = {};
  for (int y = 8; y < screen_height - 8; ++y) {
    for (int x = x0; x < x1; ++x) {
      const auto i = static_cast<std::size_t>(element_index(x, y));
      const LinearRgb& p = palette[indices[i]];
      s[0] += p.r, s[1] += p.g, s[2] += p.b;
      t[0] += light[i].r, t[1] += light[i].g, t[2] += light[i].b;
      n += 1;
    }
  }
  m.shown = {static_cast<float>(s[0] / n), static_cast<float>(s[1] / n),
             static_cast<float>(s[2] / n)};
  m.source = {static_cast<float>(t[0] / n), static_cast<float>(t[1] / n),
              static_cast<float>(t[2] / n)};
  return m;
}

struct RefinedCase {
  const char* title;
  std::function<LinearRgb(int x, int y)> source;
  std::vector<LinearRgb> palette;  // the first is where every element starts
};
void PrintTo(const RefinedCase& c, std::ostream* os) { *os << c.title; }

class Refinement : public ::testing::TestWithParam<RefinedCase> {};

// Each column band of 40 keeps its source's mean light within 0.03 in
// every channel.
TEST_P(Refinement, MixesTheSourceFromBandsOfTheNearestColour) {
  const RefinedCase& c = GetParam();
  std::vector<LinearRgb> light(kPixels);
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      light[static_cast<std::size_t>(element_index(x, y))] = c.source(x, y);
  // Each element starts as the palette colour nearest to it in light, a
  // screen of bands without dithering.
  Indices indices(kPixels, 0);
  for (std::size_t i = 0; i < kPixels; ++i) {
    float nearest = 1e9F;
    for (std::size_t k = 0; k < c.palette.size(); ++k) {
      const LinearRgb& p = c.palette[k];
      const float d = (p.r - light[i].r) * (p.r - light[i].r) +
                      (p.g - light[i].g) * (p.g - light[i].g) +
                      (p.b - light[i].b) * (p.b - light[i].b);
      if (d < nearest) nearest = d, indices[i] = static_cast<std::uint8_t>(k);
    }
  }
  refine_as_seen(light, std::vector<bool>(kPixels, false), c.palette, &indices);
  for (int x0 = 8; x0 + 40 <= screen_width - 8; x0 += 40) {
    const Means m = means_in(light, c.palette, indices, x0, x0 + 40);
    const std::string where = std::string(c.title) + ", columns " + std::to_string(x0);
    EXPECT_NEAR(m.shown.r, m.source.r, 0.03F) << where;
    EXPECT_NEAR(m.shown.g, m.source.g, 0.03F) << where;
    EXPECT_NEAR(m.shown.b, m.source.b, 0.03F) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Refinement,
    ::testing::Values(RefinedCase{"GreyFromFourGreys",
                                  [](int, int) { return light_of(128, 128, 128); },
                                  {light_of(0, 0, 0), light_of(87, 87, 87), light_of(172, 172, 172),
                                   light_of(255, 255, 255)}},
                      RefinedCase{"RampFromFourGreys",
                                  [](int x, int) {
                                    return light_of(40 + x * 180 / 320, 40 + x * 180 / 320,
                                                    40 + x * 180 / 320);
                                  },
                                  {light_of(0, 0, 0), light_of(87, 87, 87), light_of(172, 172, 172),
                                   light_of(255, 255, 255)}}),
    [](const auto& info) { return std::string(info.param.title); });

// Elements it is told to keep (the left half), and those darker than half
// the palette's darkest colour above black (a grey of 116: a band at 0.4
// of its light), keep the colour they had; a band at 0.6 of it, and the
// rest of the right half, change.
TEST(Refinement, KeepsWhatItIsToldToAndWhatIsTooDark) {
  const std::vector<LinearRgb> palette{light_of(0, 0, 0), light_of(116, 116, 116),
                                       light_of(255, 255, 255)};
  const float grey = palette[1].g;
  std::vector<LinearRgb> light(kPixels, light_of(200, 200, 200));
  std::vector<bool> keep(kPixels, false);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const auto i = static_cast<std::size_t>(element_index(x, y));
      keep[i] = x < screen_width / 2;
      const float v = y >= 200 ? 0.4F * grey : y >= 160 ? 0.6F * grey : light[i].g;
      light[i] = {v, v, v};
    }
  }
  Indices indices(kPixels, 0);
  refine_as_seen(light, keep, palette, &indices);
  int changed_kept = 0, changed_dark = 0, changed_dim = 0, changed_free = 0;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      if (indices[static_cast<std::size_t>(element_index(x, y))] == 0) continue;
      if (x < screen_width / 2) {
        ++changed_kept;
      } else if (y >= 200) {
        ++changed_dark;
      } else if (y >= 160) {
        ++changed_dim;
      } else {
        ++changed_free;
      }
    }
  }
  EXPECT_EQ(changed_kept, 0);
  EXPECT_EQ(changed_dark, 0) << "below half the darkest grey's light";
  EXPECT_GT(changed_dim, 500) << "above half the darkest grey's light, it was not refined";
  EXPECT_GT(changed_free, 5000) << "the free part was not refined";
}

// Black and white in 2 x 2 squares, which show a mid grey's light but in
// dots the eye makes out: the refinement moves them apart, into a finer
// pattern of the same mean (one element at a time, a change of the mean
// costs more than the coarseness it mends; it takes swaps of neighbours).
TEST(Refinement, SpreadsACoarseMixOfTheRightLight) {
  const std::vector<LinearRgb> palette{light_of(0, 0, 0), light_of(255, 255, 255)};
  const std::vector<LinearRgb> light(kPixels, LinearRgb{0.5F, 0.5F, 0.5F});
  Indices indices(kPixels, 0);
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      indices[static_cast<std::size_t>(element_index(x, y))] =
          static_cast<std::uint8_t>((x / 2 + y / 2) % 2);
  refine_as_seen(light, std::vector<bool>(kPixels, false), palette, &indices);
  // The squares of one colour left, inside a border of 8.
  int squares = 0, whites = 0, elements = 0;
  for (int y = 8; y < screen_height - 8; ++y) {
    for (int x = 8; x < screen_width - 8; ++x) {
      auto at = [&](int dx, int dy) {
        return indices[static_cast<std::size_t>(element_index(x + dx, y + dy))];
      };
      if (at(0, 0) == at(1, 0) && at(0, 0) == at(0, 1) && at(0, 0) == at(1, 1)) ++squares;
      whites += at(0, 0);
      ++elements;
    }
  }
  EXPECT_LT(squares, elements / 20) << "of " << elements;
  EXPECT_NEAR(static_cast<double>(whites) / elements, 0.5, 0.02);
}

}  // namespace
}  // namespace velk::img::reduction
