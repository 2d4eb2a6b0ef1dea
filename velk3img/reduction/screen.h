// SPDX-License-Identifier: GPL-3.0-or-later
// The screen the colour reduction works on: 320 x 240 elements, row after
// row, as RGBA (alpha ignored) and in linear light, and bands of its rows.
#ifndef VELK3IMG_REDUCTION_SCREEN_H_
#define VELK3IMG_REDUCTION_SCREEN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour_space.h"
#include "firmware/picture_format.h"

namespace velk::img::reduction {

inline constexpr std::size_t kPixels = static_cast<std::size_t>(screen_width) * screen_height;

// Rows [first, last) of the screen.
struct Rows {
  int first, last;
};

// The light of each element of an RGBA screen.
std::vector<LinearRgb> screen_light(const std::vector<std::uint8_t>& screen);

// The colour of each element of an RGBA screen as one word, 0xRRGGBB: two
// elements are of one colour when their words are equal.
std::vector<std::uint32_t> screen_colours(const std::vector<std::uint8_t>& screen);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_SCREEN_H_
