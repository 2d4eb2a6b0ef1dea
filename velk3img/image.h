// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in memory, as the decoders hand it over (image_decode.h) and the
// engine takes it: RGBA rows, and how far it may be shrunk on the way in.
#ifndef VELK3IMG_IMAGE_H_
#define VELK3IMG_IMAGE_H_

#include <cstdint>
#include <vector>

namespace velk::img {

// RGBA, 8 bits a channel, not premultiplied, rows from the top.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// How far a picture may be shrunk while it is decoded: to no less than
// width x height in both directions (`both`, for a picture that is to fill
// that size), or in at least one of them (for one that is to fit inside it).
struct ShrinkLimit {
  int width = 1, height = 1;
  bool both = true;
};

}  // namespace velk::img

#endif  // VELK3IMG_IMAGE_H_
