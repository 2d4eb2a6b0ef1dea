// SPDX-License-Identifier: GPL-3.0-or-later
// What every decoder shares: the bounds on a declared size, how far a
// picture may be shrunk while it is read, and the rows it hands over, turned
// into sRGB and shrunk (averaged in linear light) one row at a time, so that
// a large picture never stands whole in memory.
#ifndef VELK3IMG_PICTURE_ROWS_H_
#define VELK3IMG_PICTURE_ROWS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "box_shrink.h"
#include "colour_profile.h"
#include "image_decode.h"
#include "message.h"

namespace velk::img {

// What a decoder learns of a picture before it decodes it.
struct StoredPicture {
  int width = 0, height = 0;  // as stored, before the orientation
  int orientation = 1;        // EXIF, 1-8
  std::string icc;            // the embedded ICC profile, or empty
  PixelLayout layout = PixelLayout::rgba;
};

// False, with *error giving the size and the bounds, for a declared size
// beyond max_picture_side or max_picture_pixels (or not positive).
bool within_bounds(std::int64_t width, std::int64_t height, std::optional<Message>* error);

// The largest whole factor (at least 1) by which the stored picture may be
// shrunk in both directions, seen upright, and still meet `limit`.
int largest_shrink(const StoredPicture& stored, ShrinkLimit limit);

// Takes rows of `width` pixels in the stored picture's layout, `height` of
// them from the top, and keeps them in sRGB, shrunk `factor` times (a block
// of factor x factor pixels, smaller at the right and bottom edges, becomes
// one). Rows smaller than the stored picture come from a decoder that
// shrinks by itself (libjpeg, libwebp): by the whole factor that makes the
// stored size that small.
class RowCollector {
 public:
  RowCollector(const StoredPicture& stored, int width, int height, int factor);
  void add_row(const std::uint8_t* pixels);
  // The picture, upright, with its shrink and origin (see Image). Rows
  // that never came stay transparent black.
  Image finish();

 private:
  StoredPicture stored_;
  ColourConversion conversion_;
  int width_;
  int shrink_;  // the decoder's own factor times `factor`
  BoxShrink box_;
  std::vector<std::uint8_t> converted_;
};

}  // namespace velk::img

#endif  // VELK3IMG_PICTURE_ROWS_H_
