// SPDX-License-Identifier: GPL-3.0-or-later
// The distance from a colour to what dithering can mix from a palette, on
// palettes whose hull is plain to see: a colour of the palette or inside
// it is 0 away; outside, the distance is to the nearest corner, edge or
// face, as a slow search finds it.
#include "palette_mixes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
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
       0.13675F},
      // The middle of an edge between a dark blue and an orange, which
      // steps towards one colour at a time only zigzag towards.
      {"the middle of an edge inside a thin palette",
       {{0, 0, 0}, {0, 0, 0.034F}, {0.397F, 0.258F, 0.171F}, {0.397F, 0.258F, 0.216F}},
       {0.397F / 2, 0.258F / 2, (0.034F + 0.171F) / 2},
       0},
  };
  for (const MixCase& c : cases) {
    EXPECT_NEAR(distance_to_mixes(c.want, c.palette), c.distance, 1e-4F) << c.what;
  }
}

// What a slow search finds: the least distance from `want` to the
// palette's mixes by many accelerated projected gradient steps over the
// mixing proportions, an upper bound, and below it a lower bound, how far
// every palette colour lies along the way from `want` to the mix found
// (no mix can be nearer than a plane that all the colours lie beyond).
struct Bounds {
  double upper, lower;
};

Bounds slow_bounds(const LinearRgb& want, const std::vector<LinearRgb>& palette) {
  const std::size_t n = palette.size();
  std::vector<double> w(n, 1.0 / static_cast<double>(n)), look = w, next(n);
  auto off_of = [&](const std::vector<double>& v) {
    std::array<double, 3> off{-want.r, -want.g, -want.b};
    for (std::size_t i = 0; i < n; ++i) {
      off[0] += v[i] * palette[i].r, off[1] += v[i] * palette[i].g, off[2] += v[i] * palette[i].b;
    }
    return off;
  };
  // Onto the proportions (non-negative, summing to 1), by sorting.
  auto project = [n](std::vector<double>& v) {
    std::vector<double> u = v;
    std::sort(u.begin(), u.end(), std::greater<>());
    double sum = 0, shift = 0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += u[i];
      const double t = (sum - 1) / static_cast<double>(i + 1);
      if (u[i] - t > 0) shift = t;
    }
    for (double& x : v) x = std::max(0.0, x - shift);
  };
  const double step = 1.0 / (6.0 * static_cast<double>(n));  // 1 / the largest curvature at most
  double t = 1;
  for (int k = 0; k < 20000; ++k) {
    const std::array<double, 3> off = off_of(look);
    for (std::size_t i = 0; i < n; ++i) {
      next[i] = look[i] -
                step * 2 * (off[0] * palette[i].r + off[1] * palette[i].g + off[2] * palette[i].b);
    }
    project(next);
    const double t_next = (1 + std::sqrt(1 + 4 * t * t)) / 2;
    for (std::size_t i = 0; i < n; ++i) look[i] = next[i] + (t - 1) / t_next * (next[i] - w[i]);
    w = next, t = t_next;
  }
  const std::array<double, 3> off = off_of(w);
  const double upper = std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]);
  double lower = 0;
  if (upper > 0) {
    lower = std::numeric_limits<double>::max();
    for (const LinearRgb& p : palette) {
      lower = std::min(
          lower,
          ((p.r - want.r) * off[0] + (p.g - want.g) * off[1] + (p.b - want.b) * off[2]) / upper);
    }
  }
  return {upper, std::max(0.0, lower)};
}

// Palettes of 3 to 16 colours drawn at random, and colours wanted inside
// them (mixes of two to four of their colours) and anywhere.
TEST(PaletteMixes, AgreesWithASlowSearchOnRandomPalettes) {
  std::uint32_t seed = 12345;
  auto random = [&] {
    seed = seed * 1664525U + 1013904223U;
    return static_cast<float>(seed >> 8) / static_cast<float>(1U << 24);
  };
  for (int round = 0; round < 150; ++round) {
    std::vector<LinearRgb> palette(3 + static_cast<std::size_t>(round % 14));
    for (LinearRgb& p : palette) p = {random(), random(), random()};
    // A mix of a few of its colours.
    const std::size_t parts = 2 + static_cast<std::size_t>(round % 3);
    std::vector<float> share(parts);
    for (float& x : share) x = random() + 0.05F;
    const float total = std::accumulate(share.begin(), share.end(), 0.0F);
    LinearRgb inside{0, 0, 0};
    for (std::size_t k = 0; k < parts; ++k) {
      const LinearRgb& p = palette[(static_cast<std::size_t>(round) * 7 + k * 3) % palette.size()];
      inside.r += share[k] / total * p.r, inside.g += share[k] / total * p.g;
      inside.b += share[k] / total * p.b;
    }
    EXPECT_NEAR(distance_to_mixes(inside, palette), 0, 1e-4) << "round " << round << ", inside";
    const LinearRgb anywhere{random(), random(), random()};
    const Bounds slow = slow_bounds(anywhere, palette);
    ASSERT_LT(slow.upper - slow.lower, 2e-3) << "round " << round << ": the slow search is lost";
    const double d = distance_to_mixes(anywhere, palette);
    EXPECT_GE(d, slow.lower - 1e-5) << "round " << round << ", anywhere";
    EXPECT_LE(d, slow.upper + 1e-5) << "round " << round << ", anywhere";
  }
}

}  // namespace
}  // namespace velk::img
