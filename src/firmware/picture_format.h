// SPDX-License-Identifier: GPL-3.0-or-later
// A picture file as the generator's firmware holds it: 320 x 240 picture
// elements of 4 bits (a palette index), as 1200 Mega Drive tiles of 8 x 8.
// A tile is 32 bytes, 4 bytes a line from the top, the left element in the
// high four bits. Tiles follow in rows of 40 from the top left, or (the
// other order such files use) in columns of 30.
#ifndef VELK_FIRMWARE_PICTURE_FORMAT_H_
#define VELK_FIRMWARE_PICTURE_FORMAT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

inline constexpr int screen_width = 320;
inline constexpr int screen_height = 240;

enum class TileOrder { rows, columns };

// Palette indices 0-15, row after row from the top left.
using Indices = std::vector<std::uint8_t>;

// Where element (x, y) stands in Indices.
inline std::size_t element_index(int x, int y) {
  return static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x);
}

// The files of picture k (1 to 5) are named for its slot: risK.bin, the
// picture file velk3ris reads, and beside it risK.palette (its palette
// words) and risK.png (its preview). `extension` is ".bin", ".palette", ...
std::string ris_file_name(int k, std::string_view extension);

// The 38400 bytes of a picture file.
std::string pack_picture(const Indices& indices, TileOrder order);

// The indices of a picture file's 38400 bytes.
Indices unpack_picture(std::string_view bytes, TileOrder order);

}  // namespace velk

#endif  // VELK_FIRMWARE_PICTURE_FORMAT_H_
