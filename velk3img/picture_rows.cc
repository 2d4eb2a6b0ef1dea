// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_rows.h"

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

RowCollector::RowCollector(const StoredPicture& stored, int width, int height, int factor)
    : stored_(stored),
      conversion_(stored.icc, stored.layout),
      width_(width),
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

Image RowCollector::finish() { return upright(box_.finish(), stored_.orientation); }

}  // namespace velk::img
