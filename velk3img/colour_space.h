// SPDX-License-Identifier: GPL-3.0-or-later
// Colours in linear light and in CIE L*a*b* (D65): sRGB values decoded to
// light, where dithering mixes colours, and L*a*b*, where colour
// differences are measured.
#ifndef VELK3IMG_COLOUR_SPACE_H_
#define VELK3IMG_COLOUR_SPACE_H_

#include <cstdint>

namespace velk::img {

struct Lab {
  double l, a, b;
};

Lab srgb_to_lab(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The squared Euclidean distance of two Lab colours (CIE76, squared).
inline double distance2(const Lab& x, const Lab& y) {
  const double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

// Linear-light RGB, 0 to 1 a channel.
struct LinearRgb {
  float r, g, b;
};

// The light of an 8-bit sRGB value, 0 to 1.
float srgb_to_linear(std::uint8_t value);

// L*a*b* in single precision, for the many colours of a picture.
struct LabF {
  float l, a, b;
};

LabF linear_to_lab(const LinearRgb& c);

// L* alone, the same as linear_to_lab's.
float lightness_of(const LinearRgb& c);

}  // namespace velk::img

#endif  // VELK3IMG_COLOUR_SPACE_H_
