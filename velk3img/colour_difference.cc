// SPDX-License-Identifier: GPL-3.0-or-later
// CIEDE2000 after Sharma, Wu and Dalal, "The CIEDE2000 color-difference
// formula: implementation notes, supplementary test data, and mathematical
// observations" (2005), with angles in degrees as there.
#include "colour_difference.h"

#include <cmath>

namespace velk::img {
namespace {

constexpr float kDegreesPerRadian = 57.2957795F;

// The arctangent of 0 <= t <= 1 in radians, within 1e-5 (Abramowitz and
// Stegun 4.4.49).
float atan_unit(float t) {
  const float t2 = t * t;
  return t * (0.9998660F +
              t2 * (-0.3302995F + t2 * (0.1801410F + t2 * (-0.0851330F + t2 * 0.0208351F))));
}

// The hue angle of (a, b), 0 to 360 degrees; 0 for a grey.
float hue_of(float b, float a) {
  const float x = std::abs(a), y = std::abs(b);
  if (x == 0 && y == 0) return 0;
  float angle = x >= y ? atan_unit(y / x) : 1.57079633F - atan_unit(x / y);
  if (a < 0) angle = 3.14159265F - angle;
  if (b < 0) angle = -angle;
  const float degrees = angle * kDegreesPerRadian;
  return degrees < 0 ? degrees + 360 : degrees;
}

// The sine of an angle in degrees (any of a few turns), within 1e-7: the
// angle brought to -90 ... 90 and its Taylor series to the 11th power.
float sin_degrees(float degrees) {
  const float turns = (degrees + 180) / 360;
  int whole = static_cast<int>(turns);
  if (static_cast<float>(whole) > turns) --whole;
  float r = degrees - 360 * static_cast<float>(whole);  // -180 ... 180
  if (r > 90) r = 180 - r;
  if (r < -90) r = -180 - r;
  const float x = r / kDegreesPerRadian, x2 = x * x;
  return x * (1 + x2 * (-1.0F / 6 +
                        x2 * (1.0F / 120 + x2 * (-1.0F / 5040 +
                                                 x2 * (1.0F / 362880 + x2 * (-1.0F / 39916800))))));
}

float cos_degrees(float degrees) { return sin_degrees(degrees + 90); }

// e to the -z, z >= 0, within a few millionths: the series for z / 32,
// squared five times.
float exp_minus(float z) {
  if (z > 30) return 0;
  const float w = z / 32;
  float e = 1;
  for (int k = 9; k >= 1; --k) e = 1 - w * e / static_cast<float>(k);
  for (int k = 0; k < 5; ++k) e *= e;
  return e;
}

// c^7 / (c^7 + 25^7), whose root CIEDE2000 takes twice.
float seventh_share(float c) {
  const float c2 = c * c, c7 = c2 * c2 * c2 * c;
  return c7 / (c7 + 6103515625.0F);
}

}  // namespace

float ciede2000_squared(const LabF& x, const LabF& y) {
  const float c1 = std::sqrt(x.a * x.a + x.b * x.b), c2 = std::sqrt(y.a * y.a + y.b * y.b);
  const float g = 0.5F * (1 - std::sqrt(seventh_share((c1 + c2) / 2)));
  const float a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
  const float cp1 = std::sqrt(a1 * a1 + x.b * x.b), cp2 = std::sqrt(a2 * a2 + y.b * y.b);
  const float h1 = hue_of(x.b, a1), h2 = hue_of(y.b, a2);
  const bool both_chromatic = cp1 * cp2 != 0;

  const float dl = y.l - x.l, dc = cp2 - cp1;
  float dh = 0;
  if (both_chromatic) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const float dhh = 2 * std::sqrt(cp1 * cp2) * sin_degrees(dh / 2);

  const float l_mean = (x.l + y.l) / 2, cp_mean = (cp1 + cp2) / 2;
  float h_mean = h1 + h2;
  if (both_chromatic) {
    if (std::abs(h1 - h2) <= 180) {
      h_mean = (h1 + h2) / 2;
    } else {
      h_mean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
  }
  const float t = 1 - 0.17F * cos_degrees(h_mean - 30) + 0.24F * cos_degrees(2 * h_mean) +
                  0.32F * cos_degrees(3 * h_mean + 6) - 0.20F * cos_degrees(4 * h_mean - 63);
  const float spread = (h_mean - 275) / 25;
  const float d_theta = 30 * exp_minus(spread * spread);
  const float rc = 2 * std::sqrt(seventh_share(cp_mean));
  const float l50 = (l_mean - 50) * (l_mean - 50);
  const float sl = 1 + 0.015F * l50 / std::sqrt(20 + l50);
  const float sc = 1 + 0.045F * cp_mean;
  const float sh = 1 + 0.015F * cp_mean * t;
  const float rt = -sin_degrees(2 * d_theta) * rc;
  const float u = dl / sl, v = dc / sc, w = dhh / sh;
  return u * u + v * v + w * w + rt * v * w;
}

}  // namespace velk::img
