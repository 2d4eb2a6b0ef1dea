// SPDX-License-Identifier: GPL-3.0-or-later
// Smooth gradients, dithered: no wide band of one palette colour where the
// picture goes on changing, and the mean colour kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "colour_reduction.h"
#include "colour_space.h"
#include "support/painted_screen.h"

namespace velk::img {
namespace {

using test::Painter;
using test::screen_of;

std::uint8_t channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// A gradient along x through the colours given, evenly spaced, each
// channel changing linearly in sRGB between them.
Painter across(std::vector<Rgb> stops) {
  return [stops](int x, int) {
    const double t = static_cast<double>(x) / (screen_width - 1) * (stops.size() - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    const double f = t - static_cast<double>(k);
    const Rgb& a = stops[k];
    const Rgb& b = stops[k + 1];
    return Rgb{channel(a.r + f * (b.r - a.r)), channel(a.g + f * (b.g - a.g)),
               channel(a.b + f * (b.b - a.b))};
  };
}

// The widest band along a row: the most elements one after the other that
// show one palette slot while their source changes, by more than a
// channel's two steps of 255 from the band's first element to its last (a
// run over a flat part of the source is no band).
int widest_band(const Painter& paint, const Converted& c) {
  constexpr int kChanged = 2;
  int widest = 0;
  for (int y = 0; y < screen_height; ++y) {
    int start = 0;
    for (int x = 1; x <= screen_width; ++x) {
      if (x < screen_width && c.indices[element_index(x, y)] == c.indices[element_index(start, y)])
        continue;
      const Rgb a = paint(start, y), b = paint(x - 1, y);
      const int change = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      if (change > kChanged) widest = std::max(widest, x - start);
      start = x;
    }
  }
  return widest;
}

LinearRgb light_of(const Rgb& c) {
  return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b)};
}

// How far the shown picture's mean colour in linear light lies from its
// source's, CIE76 between their L*a*b*, over columns [x0, x1) of rows
// [y0, y1) (all of them unless said), the console drawn on `levels`.
float mean_apart(const Painter& paint, const Converted& c, Levels levels, int x0, int x1,
                 int y0 = 0, int y1 = screen_height) {
  double want[3] = {}, got[3] = {};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const LinearRgb w = light_of(paint(x, y));
      const LinearRgb g = light_of(word_to_rgb(c.palette[c.indices[element_index(x, y)]], levels));
      want[0] += w.r, want[1] += w.g, want[2] += w.b;
      got[0] += g.r, got[1] += g.g, got[2] += g.b;
    }
  }
  const double n = static_cast<double>(y1 - y0) * (x1 - x0);
  auto lab = [n](const double* s) {
    return linear_to_lab(
        {static_cast<float>(s[0] / n), static_cast<float>(s[1] / n), static_cast<float>(s[2] / n)});
  };
  const LabF x = lab(want), y = lab(got);
  return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
}

// Each gradient on the console's measured levels and on even ones (as
// emulators draw them), with the widest band allowed along a row and how
// far the mean colour of each eighth of the screen's width may lie from
// its source's (CIE76). Without the ditherer's care for gradients, the
// light gradient banded 56 elements wide on even levels (the light levels
// lie far apart in light, and its slow steps, each three elements wide,
// snapped to a palette colour as flat areas), the dark one 35 and 59, and
// the dusk 34 (in its first row, which took no error from above). The
// grey ramp's widest band is where it crosses a console grey exactly,
// where error diffusion shows that grey alone for a while (32 elements,
// and 33 before).
struct GradientCase {
  const char* title;
  Painter paint;
  Levels levels;
  int widest_band;   // elements
  float mean_apart;  // CIE76
};

const Painter kLightThree = across({{250, 220, 200}, {200, 230, 250}, {240, 250, 200}});
const Painter kDarkTwo = across({{10, 10, 40}, {60, 30, 10}});
const Painter kGreyRamp = across({{0, 0, 0}, {255, 255, 255}});
const Painter kDusk = across({{11, 26, 74}, {247, 178, 103}});

const GradientCase kGradients[] = {
    {"LightThreeColours", kLightThree, Levels::measured, 24, 2.0F},
    {"LightThreeColoursEvenLevels", kLightThree, Levels::even, 24, 2.0F},
    {"DarkTwoColours", kDarkTwo, Levels::measured, 24, 4.0F},
    {"DarkTwoColoursEvenLevels", kDarkTwo, Levels::even, 24, 4.0F},
    {"GreyRamp", kGreyRamp, Levels::measured, 34, 1.0F},
    {"GreyRampEvenLevels", kGreyRamp, Levels::even, 34, 1.0F},
    {"Dusk", kDusk, Levels::measured, 24, 3.2F},
    {"DuskEvenLevels", kDusk, Levels::even, 24, 3.2F},
};

TEST(ReductionGradient, NoWideBandsAndTheMeanKept) {
  // Undithered, the light gradient lies on one or two console colours: the
  // measure must see its bands.
  ASSERT_GT(widest_band(kLightThree, reduce_colours(screen_of(kLightThree), {.dither = false})),
            100)
      << "the measure misses bands";
  for (const GradientCase& g : kGradients) {
    const Converted c = reduce_colours(screen_of(g.paint), {.dither = true, .levels = g.levels});
    const int band = widest_band(g.paint, c);
    EXPECT_LE(band, g.widest_band) << g.title << ": a band of one colour";
    float worst = 0;
    for (int x = 0; x < screen_width; x += screen_width / 8)
      worst = std::max(worst, mean_apart(g.paint, c, g.levels, x, x + screen_width / 8));
    EXPECT_LE(worst, g.mean_apart) << g.title << ": the mean colour is off";
  }
}

// A light, gently shaded area as a JPEG stores it: plateaus of one level
// among elements a level either side. At the left edge a plateau of 219
// (20 elements wide, then a ramp up to 230); to the right 247 give or take
// one, with two squares of exactly 247, 96 elements wide. The console's
// nearest greys are 206 and 255: each plateau flat on the nearest shows a
// darker band at the edge (206, 4.5 CIE76 off) and two white squares
// (255, 3 off) in the dither around them.
TEST(ReductionGradient, PlateausOfAShadedAreaAreDitheredAsItIs) {
  auto in_square = [](int x, int y) {
    return (x >= 100 && x < 196 && y >= 40 && y < 136) ||
           (x >= 200 && x < 296 && y >= 120 && y < 216);
  };
  const Painter paint = [&](int x, int y) {
    std::uint8_t v = 0;
    if (x < 20) {
      v = 219;
    } else if (x < 60) {
      v = static_cast<std::uint8_t>(219 + (x - 20) * 12 / 40);
    } else if (in_square(x, y)) {
      v = 247;
    } else {
      const auto h =
          static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(y) * 19349663U;
      v = static_cast<std::uint8_t>(246 + (h >> 7) % 3);
    }
    return Rgb{v, v, v};
  };
  for (const Levels levels : {Levels::measured, Levels::even}) {
    const Converted c = reduce_colours(screen_of(paint), {.dither = true, .levels = levels});
    EXPECT_LE(mean_apart(paint, c, levels, 0, 18), 1.5F) << "the plateau at the edge";
    EXPECT_LE(mean_apart(paint, c, levels, 102, 194, 42, 134), 1.0F) << "the first square";
    EXPECT_LE(mean_apart(paint, c, levels, 202, 294, 122, 214), 1.0F) << "the second square";
    EXPECT_LE(mean_apart(paint, c, levels, 60, 100), 1.0F) << "the shading beside them";
  }
}

}  // namespace
}  // namespace velk::img
