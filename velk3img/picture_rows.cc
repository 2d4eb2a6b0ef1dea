// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_rows.h"

#include <algorithm>

#include "orientation.h"

namespace velk::img {

bool within_bounds(std::int64_t width, std::int64_t height, std::optional<Message>* error) {
  if (width > 0 && height > 0 && width <= max_picture_side && height <= max_picture_side &&
      width * height <= max_picture_pixels) {
    return true;
  }
  *error = message<MessageId::picture_too_large>(width, height, max_picture_side,
                                                 max_picture_pixels / 1'000'000);
  return false;
}

int largest_shrink(const StoredPicture& stored, ShrinkLimit limit) {
  const bool sideways = turns_sideways(stored.orientation);
  return largest_shrink(sideways ? stored.height : stored.width,
                        sideways ? stored.width : stored.height, limit);
}

namespace {

int ceil_div(int a, int b) { return (a + b - 1) / b; }

// The smallest whole factor that makes the stored picture the size of
// width x height rows, shrinking it as libjpeg and libwebp do (a part pixel
// at the end counts whole). libjpeg's 2, 4 or 8 is found so for every
// picture larger than 56 pixels in either direction; in a smaller one both
// factors make a pixel or so of the same few.
int decoder_factor(const StoredPicture& stored, int width, int height) {
  const int factor = std::max(ceil_div(stored.width, std::max(width, 1)),
                              ceil_div(stored.height, std::max(height, 1)));
  return std::max(factor, 1);
}

}  // namespace

RowCollector::RowCollector(const StoredPicture& stored, int width, int height, int factor)
    : stored_(stored),
      conversion_(stored.icc, stored.layout),
      width_(width),
      shrink_(decoder_factor(stored, width, height) * factor),
      box_(width, height, factor) {
  converted_.resize(static_cast<std::size_t>(width) * 4);
}

void RowCollector::add_row(const std::uint8_t* pixels) {
  if (conversion_.identity()) {
    box_.add_row(pixels);
    return;
  }
  conversion_.to_srgb(pixels, converted_.data(), width_);
  box_.add_row(converted_.data());
}

Image RowCollector::finish() {
  Image image = upright(box_.finish(), stored_.orientation);
  image.shrink = shrink_;
  // Where the picture was mirrored in a direction (orientations 2, 3, 6
  // and 7 across, 3, 4, 7 and 8 down), the smaller blocks of the stored
  // picture's last column or row stand first.
  const int o = stored_.orientation;
  const bool sideways = turns_sideways(o);
  const int across = sideways ? stored_.height : stored_.width;
  const int down = sideways ? stored_.width : stored_.height;
  if (o == 2 || o == 3 || o == 6 || o == 7) image.origin_x = across - image.width * shrink_;
  if (o == 3 || o == 4 || o == 7 || o == 8) image.origin_y = down - image.height * shrink_;
  image.upright_width = across, image.upright_height = down;
  return image;
}

}  // namespace velk::img
