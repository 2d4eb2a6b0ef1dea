// SPDX-License-Identifier: GPL-3.0-or-later
// A chip pair held whole in memory: the two chip images of one board, with
// the pictures and palettes that stand in them, and the emulator image made
// from them. For the tools that work on whole files (the picture tool, the
// page in the browser); velk3ris itself walks the chip pair region by
// region with the same layout and the same byte split.
#ifndef VELK_FIRMWARE_CHIP_PAIR_H_
#define VELK_FIRMWARE_CHIP_PAIR_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "firmware/chip_pair_layout.h"
#include "firmware/palette_word.h"

namespace velk {

using Bytes = std::vector<std::uint8_t>;

// The emulator image's file name.
inline constexpr const char* emulator_image_name = "velk3.bin";

struct ChipPair {
  const BoardVariant* variant = nullptr;
  Bytes ds1, ds2;  // chip_image_length bytes each
};

// Puts the 38400 bytes of a picture file into picture slot k (1 to the
// board's number of pictures).
void put_picture(ChipPair& pair, int k, std::span<const std::uint8_t> picture);

// Puts 16 palette words into palette slot k.
void put_palette(ChipPair& pair, int k, const PaletteWords& words);

// The picture file and the palette that stand in slot k.
Bytes picture_in(const ChipPair& pair, int k);
PaletteWords palette_in(const ChipPair& pair, int k);

// The emulator image velk3.bin: for every chip offset the DS2 byte, then the
// DS1 byte (twice chip_image_length bytes).
Bytes emulator_image(const ChipPair& pair);

// The chip pair inside an emulator image; nullopt unless its length is that
// of one board's emulator image.
std::optional<ChipPair> chip_pair_of_emulator_image(std::span<const std::uint8_t> image);

// The chip pair of two chip images whose board is known only by their
// length; nullopt unless both have the chip image length of one board.
std::optional<ChipPair> chip_pair_of_chip_images(Bytes ds1, Bytes ds2);

}  // namespace velk

#endif  // VELK_FIRMWARE_CHIP_PAIR_H_
