// SPDX-License-Identifier: GPL-3.0-or-later
// The new chip images as the rewrite pass makes them, kept whole in memory
// once written, so that velk3.bin is merged from the very bytes that went
// into the new chip image files rather than from a second read of them.
#ifndef VELK_REWRITE_NEW_CHIP_IMAGES_H_
#define VELK_REWRITE_NEW_CHIP_IMAGES_H_

#include <cstdint>

#include "files/byte_buffer.h"

namespace velk {

struct NewChipImages {
  explicit NewChipImages(std::uint32_t chip_image_length)
      : ds1(chip_image_length + std::size_t{1}), ds2(chip_image_length + std::size_t{1}) {}

  // Each holds the chip image and one byte more: the walk reads a byte past
  // the end of a source chip image to see one that grew.
  ByteBuffer ds1, ds2;
};

}  // namespace velk

#endif  // VELK_REWRITE_NEW_CHIP_IMAGES_H_
