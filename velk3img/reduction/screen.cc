// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/screen.h"

namespace velk::img::reduction {

std::vector<LinearRgb> screen_light(const std::vector<std::uint8_t>& screen) {
  std::vector<LinearRgb> light(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* rgb = &screen[4 * i];
    light[i] = {srgb_to_linear(rgb[0]), srgb_to_linear(rgb[1]), srgb_to_linear(rgb[2])};
  }
  return light;
}

std::vector<std::uint32_t> screen_colours(const std::vector<std::uint8_t>& screen) {
  std::vector<std::uint32_t> colours(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = &screen[4 * i];
    colours[i] = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  }
  return colours;
}

}  // namespace velk::img::reduction
