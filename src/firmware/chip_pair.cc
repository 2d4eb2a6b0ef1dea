// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/chip_pair.h"

#include <utility>

#include "firmware/board_detection.h"
#include "firmware/byte_split.h"

namespace velk {
namespace {

std::span<std::uint8_t> slot_of(Bytes& chip, const Region& slot) {
  return std::span<std::uint8_t>(chip).subspan(slot.first_pair, slot.pairs);
}

std::span<const std::uint8_t> slot_of(const Bytes& chip, const Region& slot) {
  return std::span<const std::uint8_t>(chip).subspan(slot.first_pair, slot.pairs);
}

}  // namespace

void put_picture(ChipPair& pair, int k, std::span<const std::uint8_t> picture) {
  const Region& slot = pair.variant->region(RegionKind::picture_slot, k);
  split_words(picture.first(2 * std::size_t{slot.pairs}), slot_of(pair.ds1, slot),
              slot_of(pair.ds2, slot));
}

void put_palette(ChipPair& pair, int k, const PaletteWords& words) {
  const Region& slot = pair.variant->region(RegionKind::palette_slot, k);
  for (std::uint32_t i = 0; i < slot.pairs; ++i) {
    pair.ds2[slot.first_pair + i] = high_byte(words[i]);
    pair.ds1[slot.first_pair + i] = low_byte(words[i]);
  }
}

Bytes picture_in(const ChipPair& pair, int k) {
  const Region& slot = pair.variant->region(RegionKind::picture_slot, k);
  Bytes picture(2 * std::size_t{slot.pairs});
  join_words(slot_of(pair.ds1, slot), slot_of(pair.ds2, slot), picture);
  return picture;
}

PaletteWords palette_in(const ChipPair& pair, int k) {
  const Region& slot = pair.variant->region(RegionKind::palette_slot, k);
  PaletteWords words{};
  for (std::uint32_t i = 0; i < slot.pairs; ++i) {
    words[i] = static_cast<std::uint16_t>(pair.ds2[slot.first_pair + i] << 8 |
                                          pair.ds1[slot.first_pair + i]);
  }
  return words;
}

Bytes emulator_image(const ChipPair& pair) {
  Bytes image(2 * pair.ds1.size());
  join_words(pair.ds1, pair.ds2, image);
  return image;
}

std::optional<ChipPair> chip_pair_of_emulator_image(std::span<const std::uint8_t> image) {
  const BoardVariant* board = board_of_emulator_image(image.size());
  if (board == nullptr) return std::nullopt;
  ChipPair pair{board, Bytes(board->chip_image_length), Bytes(board->chip_image_length)};
  split_words(image, pair.ds1, pair.ds2);
  return pair;
}

std::optional<ChipPair> chip_pair_of_chip_images(Bytes ds1, Bytes ds2) {
  const BoardVariant* board = board_of_chip_image(ds1.size());
  if (board == nullptr || ds2.size() != ds1.size()) return std::nullopt;
  return ChipPair{board, std::move(ds1), std::move(ds2)};
}

}  // namespace velk
