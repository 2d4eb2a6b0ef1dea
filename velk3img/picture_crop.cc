// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_crop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "box_shrink.h"

namespace velk::img {
namespace {

// Whole divisions rounded down and up, for numerators of either sign.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
std::int64_t ceil_div(std::int64_t a, std::int64_t b) { return -floor_div(-a, b); }

bool within(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

bool crop_in_bounds(const Crop& crop) {
  return within(crop.x, -crop_reach, crop_reach) && within(crop.y, -crop_reach, crop_reach) &&
         within(crop.width, 1, crop_reach) && within(crop.height, 1, crop_reach);
}

Image cut_out(const Image& picture, const Crop& crop, Rgb outside) {
  // The crop in the picture's own pixels. Where the shrink does not divide
  // its edges, an edge falls inside a pixel, which stands for pixels on
  // both sides of it: the part takes every pixel the crop touches, so its
  // edges move out to the pixels' edges, by less than a pixel of the
  // picture, which is less than a pixel of the screen (the picture is
  // shrunk no further than the part keeps the screen's size). A crop whose
  // edges lie on the pixels' edges is cut exactly: the part is then what a
  // picture of that part alone would have decoded into.
  const std::int64_t s = picture.shrink;
  const std::int64_t left = floor_div(std::int64_t{crop.x} - picture.origin_x, s);
  const std::int64_t top = floor_div(std::int64_t{crop.y} - picture.origin_y, s);
  const std::int64_t right = ceil_div(std::int64_t{crop.x} + crop.width - picture.origin_x, s);
  const std::int64_t bottom = ceil_div(std::int64_t{crop.y} + crop.height - picture.origin_y, s);
  Image part;
  part.width = static_cast<int>(right - left);
  part.height = static_cast<int>(bottom - top);
  part.shrink = picture.shrink;
  part.origin_x = static_cast<int>(picture.origin_x + left * s - crop.x);
  part.origin_y = static_cast<int>(picture.origin_y + top * s - crop.y);
  part.rgba.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height) *
                   4);
  const std::uint8_t fill[4] = {outside.r, outside.g, outside.b, 255};
  // The columns of the part that the picture covers.
  const std::int64_t from = std::clamp<std::int64_t>(-left, 0, part.width);
  const std::int64_t to = std::clamp<std::int64_t>(picture.width - left, from, part.width);
  for (int y = 0; y < part.height; ++y) {
    std::uint8_t* row = &part.rgba[static_cast<std::size_t>(y) * part.width * 4];
    const std::int64_t source_row = top + y;
    const bool inside = source_row >= 0 && source_row < picture.height;
    for (int x = 0; x < part.width; ++x) {
      if (!inside || x < from || x >= to)
        std::copy_n(fill, 4, row + static_cast<std::size_t>(x) * 4);
    }
    if (!inside || from == to) continue;
    const std::size_t start = (static_cast<std::size_t>(source_row) * picture.width +
                               static_cast<std::size_t>(left + from)) *
                              4;
    std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(start), (to - from) * 4,
                row + from * 4);
  }
  return part;
}

Image framed(Image picture, const Crop& crop, ShrinkLimit limit, Rgb outside) {
  limit.crop = crop;
  return cut_out(shrunk(std::move(picture), limit), crop, outside);
}

}  // namespace velk::img
