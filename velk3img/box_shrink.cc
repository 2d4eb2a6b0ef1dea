// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_shrink.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velk::img {
namespace {

// sRGB values in linear light, 0 to 65535, and back.
const std::array<std::uint16_t, 256>& to_linear() {
  static const std::array<std::uint16_t, 256> table = [] {
    std::array<std::uint16_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      t[v] = static_cast<std::uint16_t>(std::lround(l * 65535));
    }
    return t;
  }();
  return table;
}

std::uint8_t from_linear(std::uint64_t linear) {
  // The table's midpoints: value v stands for the linear values between
  // the midpoints around to_linear()[v].
  static const std::array<std::uint32_t, 255> midpoints = [] {
    std::array<std::uint32_t, 255> m{};
    for (int v = 0; v < 255; ++v) m[v] = (to_linear()[v] + to_linear()[v + 1] + 1) / 2;
    return m;
  }();
  return static_cast<std::uint8_t>(std::upper_bound(midpoints.begin(), midpoints.end(), linear) -
                                   midpoints.begin());
}

int ceil_div(int a, int b) { return (a + b - 1) / b; }

}  // namespace

int largest_shrink(int width, int height, ShrinkLimit limit) {
  const int part_width = limit.crop ? limit.crop->width : width;
  const int part_height = limit.crop ? limit.crop->height : height;
  const double across = static_cast<double>(part_width) / limit.width;
  const double down = static_cast<double>(part_height) / limit.height;
  const double factor = limit.both ? std::min(across, down) : std::max(across, down);
  // A small part of a large picture would have the whole picture decoded
  // almost unshrunk; the memory that takes stays bounded, and the part then
  // comes out a little softer than the screen could show it.
  const double pixels = static_cast<double>(width) * height;
  const int for_memory = static_cast<int>(
      std::ceil(std::sqrt(pixels / static_cast<double>(max_shrunk_pixels)) - 1e-9));
  return std::max({1, static_cast<int>(std::floor(factor)), for_memory});
}

BoxShrink::BoxShrink(int width, int height, int factor) : width_(width), factor_(factor) {
  out_.width = ceil_div(width, factor);
  out_.height = ceil_div(height, factor);
  out_.rgba.assign(static_cast<std::size_t>(out_.width) * out_.height * 4, 0);
  if (factor_ > 1) sums_.assign(static_cast<std::size_t>(out_.width) * 4, 0);
}

void BoxShrink::add_row(const std::uint8_t* srgb) {
  if (next_out_row_ >= out_.height) return;
  if (factor_ == 1) {
    std::copy_n(srgb, static_cast<std::size_t>(width_) * 4,
                out_.rgba.begin() + static_cast<std::ptrdiff_t>(next_out_row_) * width_ * 4);
    ++next_out_row_;
    return;
  }
  const auto& linear = to_linear();
  // Block after block of columns, each summed in its own few registers.
  for (int from = 0; from < width_; from += factor_) {
    const int to = std::min(width_, from + factor_);
    std::uint64_t r = 0, g = 0, b = 0, a = 0;
    for (const std::uint8_t* p = srgb + static_cast<std::size_t>(from) * 4;
         p != srgb + static_cast<std::size_t>(to) * 4; p += 4) {
      const std::uint64_t alpha = p[3];
      r += linear[p[0]] * alpha, g += linear[p[1]] * alpha, b += linear[p[2]] * alpha;
      a += alpha;
    }
    std::uint64_t* sum = &sums_[static_cast<std::size_t>(from / factor_) * 4];
    sum[0] += r, sum[1] += g, sum[2] += b, sum[3] += a;
  }
  if (++rows_in_block_ == factor_) flush_block_row();
}

void BoxShrink::flush_block_row() {
  if (rows_in_block_ == 0) return;
  std::uint8_t* row = &out_.rgba[static_cast<std::size_t>(next_out_row_) * out_.width * 4];
  for (int x = 0; x < out_.width; ++x) {
    const int columns = std::min(factor_, width_ - x * factor_);
    const std::uint64_t count = static_cast<std::uint64_t>(columns) * rows_in_block_;
    std::uint64_t* sum = &sums_[static_cast<std::size_t>(x) * 4];
    std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
    for (int c = 0; c < 3; ++c) p[c] = sum[3] == 0 ? 0 : from_linear(sum[c] / sum[3]);
    p[3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
  }
  std::fill(sums_.begin(), sums_.end(), 0);
  rows_in_block_ = 0;
  ++next_out_row_;
}

Image BoxShrink::finish() {
  if (next_out_row_ < out_.height) flush_block_row();
  return std::move(out_);
}

Image shrunk(Image image, ShrinkLimit limit) {
  // A crop in the upright picture's pixels is image.shrink times larger
  // than in the image's own; so is the limit it must meet.
  if (limit.crop) limit.width *= image.shrink, limit.height *= image.shrink;
  const int factor = largest_shrink(image.width, image.height, limit);
  if (factor == 1) return image;
  BoxShrink box(image.width, image.height, factor);
  for (int y = 0; y < image.height; ++y) {
    box.add_row(&image.rgba[static_cast<std::size_t>(y) * image.width * 4]);
  }
  Image out = box.finish();
  out.shrink = image.shrink * factor;
  out.origin_x = image.origin_x, out.origin_y = image.origin_y;
  return out;
}

}  // namespace velk::img
