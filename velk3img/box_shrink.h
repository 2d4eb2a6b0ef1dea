// SPDX-License-Identifier: GPL-3.0-or-later
// Shrinking a picture by a whole factor as its rows arrive: each block of
// factor x factor pixels (smaller at the right and bottom edges) becomes
// one, averaged in linear light with its alpha. The decoders do it as the
// rows arrive, in velk3img and in the page alike.
#ifndef VELK3IMG_BOX_SHRINK_H_
#define VELK3IMG_BOX_SHRINK_H_

#include <cstdint>
#include <vector>

#include "image.h"

namespace velk::img {

// The largest whole factor (at least 1) by which an upright picture of
// width x height may be shrunk in both directions and still meet `limit`:
// the picture's size, or its crop's, that stays at least limit's.
int largest_shrink(int width, int height, ShrinkLimit limit);

class BoxShrink {
 public:
  BoxShrink(int width, int height, int factor);
  // The next row of `width` sRGB RGBA pixels, from the top.
  void add_row(const std::uint8_t* srgb);
  // The shrunk picture; rows that never came stay transparent black.
  Image finish();

 private:
  void flush_block_row();

  int width_, factor_, rows_in_block_ = 0, next_out_row_ = 0;
  Image out_;
  std::vector<std::uint64_t> sums_;  // per output pixel: premultiplied linear R, G, B, and alpha
};

// A picture shrunk so, as far as `limit` allows (a crop of the limit is in
// the pixels of the upright picture the image stands for, see Image); its
// shrink and origin say where its pixels stand then.
Image shrunk(Image image, ShrinkLimit limit);

}  // namespace velk::img

#endif  // VELK3IMG_BOX_SHRINK_H_
