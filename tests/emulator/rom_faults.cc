// SPDX-License-Identifier: GPL-3.0-or-later
#include "rom_faults.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "firmware/palette_word.h"
#include "firmware/picture_format.h"

namespace velk::emulator {
namespace {

// Byte pair p of the chip pair is ROM word p: ROM bytes 2p (DS2) and 2p + 1
// (DS1).
std::size_t rom_byte(std::uint32_t pair) { return 2 * std::size_t{pair}; }

std::size_t slot_start(const BoardVariant& board, RegionKind kind, int picture) {
  return rom_byte(board.region(kind, picture).first_pair);
}

// DS1 where DS2 belongs and DS2 where DS1 belongs: every word's two bytes
// the other way round.
void swap_chips(std::string& rom, const BoardVariant&) {
  for (std::size_t i = 0; i + 1 < rom.size(); i += 2) std::swap(rom[i], rom[i + 1]);
}

void swap_pictures_1_and_2(std::string& rom, const BoardVariant& board) {
  const std::size_t a = slot_start(board, RegionKind::picture_slot, 1);
  const std::size_t b = slot_start(board, RegionKind::picture_slot, 2);
  std::swap_ranges(rom.begin() + a, rom.begin() + a + picture_file_length, rom.begin() + b);
}

// Picture 2 one byte later in its slot: a zero byte first, its last byte
// lost.
void shift_picture_2(std::string& rom, const BoardVariant& board) {
  const std::size_t a = slot_start(board, RegionKind::picture_slot, 2);
  std::copy_backward(rom.begin() + a, rom.begin() + a + picture_file_length - 1,
                     rom.begin() + a + picture_file_length);
  rom[a] = 0;
}

void swap_palettes_2_and_3(std::string& rom, const BoardVariant& board) {
  const std::size_t a = slot_start(board, RegionKind::palette_slot, 2);
  const std::size_t b = slot_start(board, RegionKind::palette_slot, 3);
  std::swap_ranges(rom.begin() + a, rom.begin() + a + 2 * palette_words, rom.begin() + b);
}

// The two bytes of one word of palette 1 the other way round: the first
// word whose colour that changes (the console takes only the bits of
// palette_word_bits).
void swap_palette_word_bytes(std::string& rom, const BoardVariant& board) {
  const std::size_t a = slot_start(board, RegionKind::palette_slot, 1);
  for (std::size_t w = 0; w < palette_words; ++w) {
    const auto high = static_cast<std::uint8_t>(rom[a + 2 * w]);
    const auto low = static_cast<std::uint8_t>(rom[a + 2 * w + 1]);
    const auto word = static_cast<std::uint16_t>(high << 8 | low);
    const auto swapped = static_cast<std::uint16_t>(low << 8 | high);
    if ((word & palette_word_bits) != (swapped & palette_word_bits)) {
      std::swap(rom[a + 2 * w], rom[a + 2 * w + 1]);
      return;
    }
  }
}

// Picture 1's tiles in columns of 30 from the top left, where the firmware
// reads rows of 40.
void picture_1_in_column_order(std::string& rom, const BoardVariant& board) {
  const std::size_t a = slot_start(board, RegionKind::picture_slot, 1);
  const Indices indices =
      unpack_picture(std::string_view(rom).substr(a, picture_file_length), TileOrder::rows);
  const std::string columns = pack_picture(indices, TileOrder::columns);
  std::copy(columns.begin(), columns.end(), rom.begin() + a);
}

constexpr RomFault kFaults[] = {
    {"chips-swapped", "DS1 and DS2 swapped", 1, swap_chips},
    {"pictures-swapped", "picture slots 1 and 2 swapped", 2, swap_pictures_1_and_2},
    {"picture-shifted", "picture 2 one byte later", 2, shift_picture_2},
    {"palettes-swapped", "palettes 2 and 3 swapped", 3, swap_palettes_2_and_3},
    {"palette-word-bytes", "a word of palette 1 with its bytes swapped", 1,
     swap_palette_word_bytes},
    {"column-order", "picture 1 in column tile order", 1, picture_1_in_column_order},
};

}  // namespace

std::span<const RomFault> rom_faults() { return kFaults; }

const RomFault* find_rom_fault(std::string_view name) {
  const auto found = std::find_if(std::begin(kFaults), std::end(kFaults),
                                  [&](const RomFault& fault) { return name == fault.name; });
  return found == std::end(kFaults) ? nullptr : found;
}

const BoardVariant* board_of_image_length(std::uint64_t length) {
  const auto all = boards();
  const auto found = std::find_if(all.begin(), all.end(), [&](const BoardVariant* board) {
    return board->emulator_image_length() == length;
  });
  return found == all.end() ? nullptr : *found;
}

}  // namespace velk::emulator
