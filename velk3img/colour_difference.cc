// SPDX-License-Identifier: GPL-3.0-or-later
// CIEDE2000 after Sharma, Wu and Dalal, "The CIEDE2000 color-difference
// formula: implementation notes, supplementary test data, and mathematical
// observations" (2005), with angles in degrees as there.
#include "colour_difference.h"

#include <algorithm>
#include <cmath>

namespace velk::img {
namespace {

constexpr float kDegreesPerRadian = 57.2957795F, kRadiansPerDegree = 0.0174532925F;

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
  const float turns = (degrees + 180) * (1.0F / 360);
  int whole = static_cast<int>(turns);
  if (static_cast<float>(whole) > turns) --whole;
  float r = degrees - 360 * static_cast<float>(whole);  // -180 ... 180
  if (r > 90) r = 180 - r;
  if (r < -90) r = -180 - r;
  const float x = r * kRadiansPerDegree, x2 = x * x;
  return x * (1 + x2 * (-1.0F / 6 +
                        x2 * (1.0F / 120 + x2 * (-1.0F / 5040 +
                                                 x2 * (1.0F / 362880 + x2 * (-1.0F / 39916800))))));
}

// e to the -z, z >= 0, within a few millionths: the series for z / 32,
// squared five times.
float exp_minus(float z) {
  if (z > 30) return 0;
  const float w = z / 32;
  float e = 1;
  constexpr float kInverse[] = {0,        1,        1.0F / 2, 1.0F / 3, 1.0F / 4,
                                1.0F / 5, 1.0F / 6, 1.0F / 7, 1.0F / 8, 1.0F / 9};
  for (int k = 9; k >= 1; --k) e = 1 - w * e * kInverse[k];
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
  const float dl = y.l - x.l, dc = cp2 - cp1;
  const float l_mean = (x.l + y.l) / 2, cp_mean = (cp1 + cp2) / 2;

  // The hues as unit vectors: their difference and their mean (the middle
  // of the shorter arc between them, or the one hue when the other colour
  // is grey) follow without angles, but for the mean's, which the rotation
  // term needs.
  float dhh = 0, mean_cos = 1, mean_sin = 0;
  if (cp1 != 0 && cp2 != 0) {
    const float u1 = a1 / cp1, v1 = x.b / cp1, u2 = a2 / cp2, v2 = y.b / cp2;
    const float cos_d = std::clamp(u1 * u2 + v1 * v2, -1.0F, 1.0F);
    const float cross = u1 * v2 - v1 * u2;
    // sin(dh / 2), dh from the first hue to the second, -180 ... 180.
    const float half_sin = std::sqrt((1 - cos_d) / 2);
    dhh = 2 * std::sqrt(cp1 * cp2) * (cross < 0 ? -half_sin : half_sin);
    float su = u1 + u2, sv = v1 + v2;
    const float length = std::sqrt(su * su + sv * sv);
    if (length > 0) {
      mean_cos = su / length, mean_sin = sv / length;
    } else {  // opposite hues: 90 degrees on from the smaller angle
      const bool first_smaller = hue_of(v1, u1) < hue_of(v2, u2);
      mean_cos = first_smaller ? -v1 : -v2, mean_sin = first_smaller ? u1 : u2;
    }
  } else if (cp1 != 0 || cp2 != 0) {
    const float cp = cp1 != 0 ? cp1 : cp2;
    mean_cos = (cp1 != 0 ? a1 : a2) / cp, mean_sin = (cp1 != 0 ? x.b : y.b) / cp;
  }
  // cos and sin of 2, 3 and 4 times the mean hue, for T.
  const float c = mean_cos, s = mean_sin;
  const float cos2 = c * c - s * s, sin2 = 2 * s * c;
  const float cos3 = cos2 * c - sin2 * s, sin3 = sin2 * c + cos2 * s;
  const float cos4 = cos2 * cos2 - sin2 * sin2, sin4 = 2 * sin2 * cos2;
  // cos 30, sin 30, cos 6, sin 6, cos 63, sin 63
  const float t = 1 - 0.17F * (c * 0.866025404F + s * 0.5F) + 0.24F * cos2 +
                  0.32F * (cos3 * 0.994521895F - sin3 * 0.104528463F) -
                  0.20F * (cos4 * 0.453990500F + sin4 * 0.891006524F);
  float h_mean = 0;
  if (cp1 != 0 || cp2 != 0) h_mean = hue_of(s, c);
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
