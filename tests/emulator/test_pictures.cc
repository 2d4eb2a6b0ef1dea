// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_pictures.h"

namespace velk::emulator {

TestPicture test_picture(int seed) {
  TestPicture picture;
  // Colour j: red j mod 8 and the high bit of blue j / 8 tell the 16 apart;
  // green and the rest of blue move with the seed.
  for (int j = 0; j < 16; ++j) {
    picture.palette[j] = palette_word(j % 8, (3 * j + seed) % 8, 4 * (j / 8) + (j + 2 * seed) % 4);
  }
  // Stripes a few elements wide, stepping down the lines, over a pattern of
  // tiles that differs from tile to tile.
  picture.indices.resize(static_cast<std::size_t>(screen_width) * screen_height);
  const int stripe = 1 + seed % 3;
  const int step = 2 + seed % 2;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const int tile = (x / 8) * 7 + (y / 8) * 3 + (x / 8) * (y / 8) * seed;
      picture.indices[element_index(x, y)] =
          static_cast<std::uint8_t>((x / stripe + 3 * (y / step) + tile) % 16);
    }
  }
  return picture;
}

}  // namespace velk::emulator
