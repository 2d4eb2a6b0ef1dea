// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour_space.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velk::img {
namespace {

const std::array<double, 256>& linear_table() {
  static const std::array<double, 256> kTable = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[static_cast<std::size_t>(i)] =
          c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return kTable;
}

double f(double t) {
  constexpr double d = 6.0 / 29.0;
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

// The cube root of a positive number by Newton's method from a guess made of
// its bits: plain arithmetic, so that every platform (the page's
// WebAssembly too) gets the same bits, and faster than the library's.
float cube_root(float t) {
  // std::bit_cast by memcpy: the page's older C++ library lacks it.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &t, sizeof bits);
  bits = bits / 3 + 709921077U;
  float y = 0;
  std::memcpy(&y, &bits, sizeof y);
  for (int i = 0; i < 3; ++i) y = (2 * y + t / (y * y)) / 3;
  return y;
}

float f(float t) {
  constexpr float d = 6.0F / 29.0F;
  return t > d * d * d ? cube_root(t) : t / (3 * d * d) + 4.0F / 29.0F;
}

}  // namespace

Lab srgb_to_lab(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
  const auto& linear = linear_table();
  const double r = linear[r8], g = linear[g8], b = linear[b8];
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

float srgb_to_linear(std::uint8_t value) {
  static const std::array<float, 256> kTable = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i)
      t[static_cast<std::size_t>(i)] =
          static_cast<float>(linear_table()[static_cast<std::size_t>(i)]);
    return t;
  }();
  return kTable[value];
}

namespace {

float luminance(const LinearRgb& c) {
  return 0.2126729F * c.r + 0.7151522F * c.g + 0.0721750F * c.b;
}

}  // namespace

LabF linear_to_lab(const LinearRgb& c) {
  const float x = (0.4124564F * c.r + 0.3575761F * c.g + 0.1804375F * c.b) / 0.95047F;
  const float y = luminance(c);
  const float z = (0.0193339F * c.r + 0.1191920F * c.g + 0.9503041F * c.b) / 1.08883F;
  const float fx = f(x), fy = f(y), fz = f(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

float lightness_of(const LinearRgb& c) { return 116 * f(luminance(c)) - 16; }

}  // namespace velk::img
