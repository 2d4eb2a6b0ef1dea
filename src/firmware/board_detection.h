// SPDX-License-Identifier: GPL-3.0-or-later
// Which board a chip pair or an emulator image is of, told the same way by
// every tool: a folder's chip pair by velk3ris's search, a chip image by
// its name, an emulator image or a chip image by its length.
#ifndef VELK_FIRMWARE_BOARD_DETECTION_H_
#define VELK_FIRMWARE_BOARD_DETECTION_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "firmware/chip_pair_layout.h"

namespace velk {

enum class Chip { ds1, ds2 };

// One of the four chip images a board's files are called: the source pair
// velk3ris reads (G010DS1.bin, G010DS2.bin) or the new pair it makes
// (G010DS11.bin, G010DS22.bin).
struct ChipImageName {
  const BoardVariant* board;
  Chip chip;
  bool made;  // the new chip image, not the source
  const char* name;
};

// The chip image names of every board, board after board in the order of
// boards(): source DS1, source DS2, new DS1, new DS2.
std::span<const ChipImageName> chip_image_names();

// The chip image called exactly `name` (byte for byte); nullptr when no
// board has one of that name.
const ChipImageName* chip_image_called(std::string_view name);

// The other chip image of the same pair: G010DS2.bin for G010DS1.bin,
// G512DS11.bin for G512DS22.bin.
const ChipImageName& partner_of(const ChipImageName& chip);

// The board of the chip pair in a folder, as velk3ris finds it: the boards
// are tried in the order of boards(), and the first whose source DS1 chip
// image is there (is_there(name) says so) is the board, whatever else the
// folder holds; nullptr when none is. is_there may open the file it finds.
template <class IsThere>
const BoardVariant* board_in_folder(IsThere&& is_there) {
  for (const BoardVariant* board : boards()) {
    if (is_there(board->ds1_source)) return board;
  }
  return nullptr;
}

// The board whose emulator image is `length` bytes long; nullptr if none.
const BoardVariant* board_of_emulator_image(std::uint64_t length);

// The board whose chip images are `length` bytes long; nullptr if none.
const BoardVariant* board_of_chip_image(std::uint64_t length);

}  // namespace velk

#endif  // VELK_FIRMWARE_BOARD_DETECTION_H_
