// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/picture_format.h"

#include "firmware/chip_pair_layout.h"

namespace velk {
namespace {

constexpr int kTile = 8;
constexpr int kTilesAcross = screen_width / kTile;  // 40
constexpr int kTilesDown = screen_height / kTile;   // 30
constexpr int kTileBytes = kTile * kTile / 2;       // 32
static_assert(kTilesAcross * kTilesDown * kTileBytes == velk::picture_file_length);

// Byte offset and nibble shift of picture element (x, y).
std::size_t byte_of(int x, int y, TileOrder order, int* shift) {
  const int tile_x = x / kTile, tile_y = y / kTile;
  const int tile =
      order == TileOrder::rows ? tile_y * kTilesAcross + tile_x : tile_x * kTilesDown + tile_y;
  *shift = x % 2 == 0 ? 4 : 0;
  return static_cast<std::size_t>(tile) * kTileBytes + static_cast<std::size_t>((y % kTile) * 4) +
         static_cast<std::size_t>((x % kTile) / 2);
}

}  // namespace

std::string ris_file_name(int k, std::string_view extension) {
  return "ris" + std::to_string(k) + std::string(extension);
}

std::string pack_picture(const Indices& indices, TileOrder order) {
  std::string bytes(velk::picture_file_length, '\0');
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      int shift = 0;
      const std::size_t at = byte_of(x, y, order, &shift);
      const auto value = static_cast<unsigned>(indices[element_index(x, y)] & 0x0F);
      bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) | (value << shift));
    }
  }
  return bytes;
}

Indices unpack_picture(std::string_view bytes, TileOrder order) {
  Indices indices(static_cast<std::size_t>(screen_width * screen_height));
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      int shift = 0;
      const std::size_t at = byte_of(x, y, order, &shift);
      indices[element_index(x, y)] =
          static_cast<std::uint8_t>((static_cast<unsigned char>(bytes[at]) >> shift) & 0x0F);
    }
  }
  return indices;
}

}  // namespace velk
