// SPDX-License-Identifier: GPL-3.0-or-later
#include "tv_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "preview.h"

namespace velk::img {
namespace {

double to_light(std::uint8_t value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t from_light(double light) {
  const double l = std::clamp(light, 0.0, 1.0);
  const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::lround(c * 255));
}

}  // namespace

int tv_line_width(TvShape shape) {
  return static_cast<int>(std::lround(2 * screen_width * pixel_aspect(shape)));
}

TvPicture tv_picture(const Indices& indices, const PaletteWords& palette, Levels levels,
                     TvShape shape) {
  // The palette's colours in linear light, each channel.
  std::array<std::array<double, 3>, 16> light{};
  for (std::size_t k = 0; k < light.size(); ++k) {
    const Rgb c = word_to_rgb(palette[k], levels);
    light[k] = {to_light(c.r), to_light(c.g), to_light(c.b)};
  }
  TvPicture out;
  out.width = tv_line_width(shape);
  out.height = 2 * screen_height;
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  // Pixel x covers the line from x * step to (x + 1) * step, in elements.
  const double step = static_cast<double>(screen_width) / out.width;
  for (int y = 0; y < screen_height; ++y) {
    std::uint8_t* line = &out.rgb[static_cast<std::size_t>(2 * y) * out.width * 3];
    for (int x = 0; x < out.width; ++x) {
      const double from = x * step, to = (x + 1) * step;
      std::array<double, 3> sum{};
      const int last = std::min(screen_width - 1, static_cast<int>(std::ceil(to)) - 1);
      for (int e = static_cast<int>(std::floor(from)); e <= last; ++e) {
        const double part = std::min<double>(to, e + 1) - std::max<double>(from, e);
        if (part <= 0) continue;
        const auto& c = light[indices[element_index(e, y)]];
        for (int k = 0; k < 3; ++k) sum[k] += c[k] * part;
      }
      for (int k = 0; k < 3; ++k) line[x * 3 + k] = from_light(sum[k] / step);
    }
    // The same line in the other field.
    std::copy_n(line, static_cast<std::size_t>(out.width) * 3,
                line + static_cast<std::ptrdiff_t>(out.width) * 3);
  }
  return out;
}

std::string tv_preview_png(const Indices& indices, const PaletteWords& palette, Levels levels,
                           TvShape shape) {
  const TvPicture picture = tv_picture(indices, palette, levels, shape);
  return truecolour_png(picture.width, picture.height, picture.rgb);
}

}  // namespace velk::img
