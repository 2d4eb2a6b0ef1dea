// SPDX-License-Identifier: GPL-3.0-or-later
// A screen-sized RGBA picture painted by a function of the position: the
// small made-up pictures of the colour reduction's tests.
#ifndef VELK_TESTS_SUPPORT_PAINTED_SCREEN_H_
#define VELK_TESTS_SUPPORT_PAINTED_SCREEN_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "firmware/picture_format.h"
#include "md_colour.h"

namespace velk::test {

using Painter = std::function<img::Rgb(int x, int y)>;

inline std::vector<std::uint8_t> screen_of(const Painter& paint) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(screen_width) * screen_height * 4);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const img::Rgb c = paint(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
    }
  }
  return rgba;
}

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_PAINTED_SCREEN_H_
