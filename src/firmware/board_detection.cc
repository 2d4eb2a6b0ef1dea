// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/board_detection.h"

#include <algorithm>
#include <vector>

namespace velk {

std::span<const ChipImageName> chip_image_names() {
  static const std::vector<ChipImageName> names = [] {
    std::vector<ChipImageName> all;
    for (const BoardVariant* board : boards()) {
      all.push_back({board, Chip::ds1, false, board->ds1_source});
      all.push_back({board, Chip::ds2, false, board->ds2_source});
      all.push_back({board, Chip::ds1, true, board->ds1_new});
      all.push_back({board, Chip::ds2, true, board->ds2_new});
    }
    return all;
  }();
  return names;
}

const ChipImageName* chip_image_called(std::string_view name) {
  const auto names = chip_image_names();
  const auto found = std::find_if(names.begin(), names.end(),
                                  [&](const ChipImageName& chip) { return chip.name == name; });
  return found == names.end() ? nullptr : &*found;
}

const ChipImageName& partner_of(const ChipImageName& chip) {
  const auto names = chip_image_names();
  return *std::find_if(names.begin(), names.end(), [&](const ChipImageName& other) {
    return other.board == chip.board && other.made == chip.made && other.chip != chip.chip;
  });
}

const BoardVariant* board_of_emulator_image(std::uint64_t length) {
  const auto all = boards();
  const auto found = std::find_if(all.begin(), all.end(), [&](const BoardVariant* board) {
    return board->emulator_image_length() == length;
  });
  return found == all.end() ? nullptr : *found;
}

const BoardVariant* board_of_chip_image(std::uint64_t length) {
  const auto all = boards();
  const auto found = std::find_if(all.begin(), all.end(), [&](const BoardVariant* board) {
    return board->chip_image_length == length;
  });
  return found == all.end() ? nullptr : *found;
}

}  // namespace velk
