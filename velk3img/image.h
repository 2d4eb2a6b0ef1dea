// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in memory, as the decoders hand it over (image_decode.h) and the
// engine takes it: RGBA rows, and how far it may be shrunk on the way in.
#ifndef VELK3IMG_IMAGE_H_
#define VELK3IMG_IMAGE_H_

#include <cstdint>
#include <optional>
#include <vector>

namespace velk::img {

// RGBA, 8 bits a channel, not premultiplied, rows from the top.
//
// A picture shrunk while it was decoded says where its pixels stand on the
// upright picture of the file: pixel (i, j) stands for the shrink x shrink
// pixels from (origin_x + i * shrink, origin_y + j * shrink), less where
// they reach past the picture's edges. The origin is 0, or up to shrink - 1
// before it where the picture was turned or mirrored upright after it was
// shrunk: the stored picture's smaller blocks at its right or bottom edge
// then stand at the left or top.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  int shrink = 1;
  int origin_x = 0, origin_y = 0;
  // The upright picture's own size, as the decoder found it (0 when the
  // picture was made otherwise): what a crop's pixels are counted in.
  int upright_width = 0, upright_height = 0;
};

// A part of the upright picture, in its pixels: its top-left corner x, y
// and its size; it may reach past the picture's edges.
struct Crop {
  int x = 0, y = 0, width = 1, height = 1;
};

// How far a picture may be shrunk while it is decoded: to no less than
// width x height in both directions (`both`, for a picture that is to fill
// that size), or in at least one of them (for one that is to fit inside it).
// With a crop, that part of the picture is what must stay so large: the
// whole picture is shrunk by the factor the part may be.
// The most pixels a picture is decoded to, whatever part of it is used:
// 64 MiB of RGBA.
inline constexpr std::int64_t max_shrunk_pixels = std::int64_t{1} << 24;

struct ShrinkLimit {
  int width = 1, height = 1;
  bool both = true;
  std::optional<Crop> crop = std::nullopt;
};

}  // namespace velk::img

#endif  // VELK3IMG_IMAGE_H_
