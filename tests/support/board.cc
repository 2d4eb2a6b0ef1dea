// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/board.h"

namespace velk::test {

Board::Board(const SlotPositions& layout, std::set<int> pictures)
    : layout_(layout), inputs_(board_files(layout, pictures)) {
  for (const auto& [name, bytes] : inputs_) folder_.write(name, bytes);
  ds1_ = inputs_.at(layout.ds1);
  ds2_ = inputs_.at(layout.ds2);
  for (int k : pictures) pictures_[k] = inputs_.at(picture_name(k));
}

std::pair<Bytes, Bytes> Board::expected_new_images(const std::map<int, Palette>& palettes) const {
  Bytes ds1 = ds1_, ds2 = ds2_;
  for (const auto& [k, picture] : pictures_) {
    if (k > layout_.pictures) continue;
    const std::uint32_t first = layout_.picture_first[k - 1];
    for (std::uint32_t i = 0; i < 19200; ++i) {
      ds2[first + i] = picture[2 * i];
      ds1[first + i] = picture[2 * i + 1];
    }
  }
  for (const auto& [k, palette] : palettes) {
    const std::uint32_t first = layout_.palette_first[k - 1];
    for (std::uint32_t g = 0; g < 16; ++g) {
      ds2[first + g] = static_cast<char>(palette[g] >> 8);
      ds1[first + g] = static_cast<char>(palette[g] & 0xFF);
    }
  }
  return {ds1, ds2};
}

std::uint16_t Board::written_word(int k, int g) const {
  const std::uint32_t pair = layout_.palette_first[k - 1] + static_cast<std::uint32_t>(g);
  const auto high = static_cast<unsigned char>(folder_.read(layout_.ds2_new).at(pair));
  const auto low = static_cast<unsigned char>(folder_.read(layout_.ds1_new).at(pair));
  return static_cast<std::uint16_t>(high << 8 | low);
}

bool Board::inputs_unchanged() const {
  for (const auto& [name, bytes] : inputs_) {
    if (!folder_.exists(name) || folder_.read(name) != bytes) return false;
  }
  return true;
}

}  // namespace velk::test
