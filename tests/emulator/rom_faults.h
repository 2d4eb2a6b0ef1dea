// SPDX-License-Identifier: GPL-3.0-or-later
// Faults put into an emulator image (velk3.bin) at the places of the layout
// table, each one a way of writing the chip pair wrongly that a look at the
// screen must catch: the emulator check runs the faulty image and fails
// unless some picture differs.
#ifndef VELK_TESTS_EMULATOR_ROM_FAULTS_H_
#define VELK_TESTS_EMULATOR_ROM_FAULTS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "firmware/chip_pair_layout.h"

namespace velk::emulator {

struct RomFault {
  const char* name;         // as the command line takes it
  const char* description;  // as the check reports it
  int pictures_needed;      // the fewest picture slots of a board it applies to
  // Changes `rom`, the emulator image of `board`.
  void (*apply)(std::string& rom, const BoardVariant& board);
};

std::span<const RomFault> rom_faults();
const RomFault* find_rom_fault(std::string_view name);

// The board whose emulator image is `length` bytes long.
const BoardVariant* board_of_image_length(std::uint64_t length);

}  // namespace velk::emulator

#endif  // VELK_TESTS_EMULATOR_ROM_FAULTS_H_
