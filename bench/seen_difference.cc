// SPDX-License-Identifier: GPL-3.0-or-later
#include "seen_difference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "ciede2000.h"
#include "colour_space.h"
#include "firmware/picture_format.h"

namespace velk::bench {
namespace {

// Scores how far apart two equally sized pictures look, either after blurring them as an eye at a
// distance would or element by element. For the blurred score, bytes become linear light, then
// three opponent planes, which are filtered separately and recombined into one Lab value per
// element. Each plane is a flat row-by-row array of kW * kH doubles, so one index names the same
// element throughout. The exact score skips the planes and converts each element directly.
constexpr int kW = velk::screen_width, kH = velk::screen_height;
constexpr double kSamplesPerDegree = 20;

using Plane = std::vector<double>;

// One Gaussian exp(-(x / spread)^2), spread in degrees, summing to 1.
std::vector<double> gaussian(double spread_degrees) {
  const double s = spread_degrees * kSamplesPerDegree;
  // Three spreads out, a weight is down to exp(-9), about 0.0001 of the peak. The cap bites for
  // the widest filter: 7 degrees is s = 140, so 420 is cut to 320, giving 641 weights.
  const int radius = std::min(static_cast<int>(std::ceil(3 * s)), std::max(kW, kH));
  std::vector<double> k(static_cast<std::size_t>(2 * radius + 1));
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    const double v = std::exp(-(i / s) * (i / s));
    k[static_cast<std::size_t>(i + radius)] = v;
    sum += v;
  }
  // Dividing by the sum actually taken makes up for the cut tails, so a flat plane keeps its
  // level.
  for (double& v : k) v /= sum;
  return k;
}

// The plane blurred with one Gaussian, rows then columns, edges repeated.
Plane blur(const Plane& in, const std::vector<double>& k) {
  const int r = static_cast<int>(k.size() / 2);
  Plane rows(in.size()), out(in.size());
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      double s = 0;
      for (int i = -r; i <= r; ++i) {
        // The clamp acts on the column before the row offset is added; otherwise samples past an
        // edge would come from the neighbouring row.
        s += k[static_cast<std::size_t>(i + r)] *
             in[static_cast<std::size_t>(y * kW + std::clamp(x + i, 0, kW - 1))];
      }
      rows[static_cast<std::size_t>(y * kW + x)] = s;
    }
  }
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      double s = 0;
      for (int i = -r; i <= r; ++i) {
        s += k[static_cast<std::size_t>(i + r)] *
             rows[static_cast<std::size_t>(std::clamp(y + i, 0, kH - 1) * kW + x)];
      }
      out[static_cast<std::size_t>(y * kW + x)] = s;
    }
  }
  return out;
}

// S-CIELAB's filters: (spread in degrees, weight) of each Gaussian.
Plane filter(const Plane& in, const std::vector<std::pair<double, double>>& parts) {
  // Each list of weights passed in by seen_lab adds up to 1 (1.00327 + 0.114416 - 0.117686), so
  // even areas keep their colour and only detail changes.
  Plane out(in.size(), 0.0);
  for (const auto& [spread, weight] : parts) {
    const Plane b = blur(in, gaussian(spread));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += weight * b[i];
  }
  return out;
}

struct Opponent {
  Plane y, xy, zy;
};

double linear(std::uint8_t v) {
  const double c = v / 255.0;
  // Codes 0 to 10 take the straight part: 10 / 255 is 0.039, 11 / 255 is 0.043.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Opponent opponent(const std::vector<std::uint8_t>& rgb, int channels) {
  Opponent o{Plane(kW * kH), Plane(kW * kH), Plane(kW * kH)};
  for (std::size_t i = 0; i < static_cast<std::size_t>(kW * kH); ++i) {
    const std::uint8_t* p = &rgb[i * static_cast<std::size_t>(channels)];
    const double r = linear(p[0]), g = linear(p[1]), b = linear(p[2]);
    // Dividing by the white point, the sum of the row's coefficients, makes x, y and z agree on
    // greys, so both differences come out near zero.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    o.y[i] = y, o.xy[i] = x - y, o.zy[i] = z - y;
  }
  return o;
}

double f(double t) {
  constexpr double d = 6.0 / 29.0;
  // The straight branch also takes the negative values that the luminance filter's negative weight
  // can produce; at t = 0 it gives 4/29, hence L* = 0.
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

}  // namespace

std::vector<Lab> seen_lab(const std::vector<std::uint8_t>& rgb, int channels) {
  const Opponent o = opponent(rgb, channels);
  const Plane y = filter(o.y, {{0.05, 1.00327}, {0.225, 0.114416}, {7.0, -0.117686}});
  const Plane xy = filter(o.xy, {{0.0685, 0.616725}, {0.826, 0.383275}});
  const Plane zy = filter(o.zy, {{0.0920, 0.567885}, {0.6451, 0.432115}});
  std::vector<Lab> out(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) {
    // The blurred luminance is added back to undo the subtraction made in opponent, before the
    // nonlinear step.
    const double fy = f(y[i]), fx = f(xy[i] + y[i]), fz = f(zy[i] + y[i]);
    out[i] = {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
  }
  return out;
}

double seen_difference(const std::vector<Lab>& a_seen, const std::vector<std::uint8_t>& b,
                       int b_channels) {
  const std::vector<Lab>& la = a_seen;
  const std::vector<Lab> lb = seen_lab(b, b_channels);
  double sum = 0;
  // The reference's length sets both the loop and the divisor, so a_seen must hold kW * kH values,
  // as seen_lab returns.
  for (std::size_t i = 0; i < la.size(); ++i) sum += ciede2000(la[i], lb[i]);
  return sum / static_cast<double>(la.size());
}

double seen_difference(const std::vector<std::uint8_t>& a, int a_channels,
                       const std::vector<std::uint8_t>& b, int b_channels) {
  return seen_difference(seen_lab(a, a_channels), b, b_channels);
}

double exact_difference(const std::vector<std::uint8_t>& a, int a_channels,
                        const std::vector<std::uint8_t>& b, int b_channels) {
  double sum = 0;
  const std::size_t n = static_cast<std::size_t>(kW * kH);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = &a[i * static_cast<std::size_t>(a_channels)];
    const std::uint8_t* q = &b[i * static_cast<std::size_t>(b_channels)];
    sum += ciede2000(srgb_to_lab(p[0], p[1], p[2]), srgb_to_lab(q[0], q[1], q[2]));
  }
  return sum / static_cast<double>(n);
}

}  // namespace velk::bench
