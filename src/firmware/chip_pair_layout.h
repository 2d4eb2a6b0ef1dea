// SPDX-License-Identifier: GPL-3.0-or-later
// Where things stand in the chip pair of each board variant.
//
// The generator's firmware is one 16-bit ROM held in two 8-bit flash chips.
// ROM word k is byte k of DS2 (its high-order byte) and byte k of DS1 (its
// low-order byte); in ROM byte order the high byte comes first, so DS2 holds
// the even ROM bytes and DS1 the odd ones. The two bytes at the same chip
// offset form a byte pair, and every position below counts byte pairs.
//
// A chip pair is cut into back-to-back regions: a leading run of firmware,
// the picture slots (one per picture, 19200 pairs = 38400 bytes), a guard run
// of 16 pairs, the palette slots (16 palette words per picture) and the
// tail. The regions are a table per variant; the rewrite walks that table.
#ifndef VELK_FIRMWARE_CHIP_PAIR_LAYOUT_H_
#define VELK_FIRMWARE_CHIP_PAIR_LAYOUT_H_

#include <cstdint>
#include <span>

#include "firmware/palette_word.h"

namespace velk {

// A picture file: 320 x 240 picture elements of 4 bits, no header.
inline constexpr std::uint32_t picture_file_length = 38400;
inline constexpr std::uint32_t picture_slot_pairs = picture_file_length / 2;

enum class RegionKind { leading_run, picture_slot, guard_run, palette_slot, tail };

struct Region {
  RegionKind kind;
  int picture;  // 1 to 5 for picture and palette slots, 0 otherwise
  std::uint32_t first_pair;
  std::uint32_t pairs;
};

struct BoardVariant {
  const char* chips;  // "AT29C010" or "AT29C512"
  const char* ds1_source;
  const char* ds2_source;
  const char* ds1_new;
  const char* ds2_new;
  std::uint32_t chip_image_length;  // bytes of each chip image = byte pairs
  int pictures;                     // picture slots: 5 or 1
  std::span<const Region> regions;  // in walking order, covering the chip image

  const Region& region(RegionKind kind, int picture = 0) const;

  // The emulator image velk3.bin holds both chip images, byte pair by byte
  // pair.
  std::uint64_t emulator_image_length() const { return 2 * std::uint64_t{chip_image_length}; }
};

extern const BoardVariant at29c010;
extern const BoardVariant at29c512;

// Every board, in the order velk3ris looks for their chip pairs in a folder
// (AT29C010 first). A new board is one more entry at the end.
std::span<const BoardVariant* const> boards();

// The run's variant flag d is the board's place in boards(): 0 = AT29C010,
// 1 = AT29C512.
const BoardVariant& board_variant(std::uint8_t d);
std::uint8_t variant_flag(const BoardVariant& variant);

}  // namespace velk

#endif  // VELK_FIRMWARE_CHIP_PAIR_LAYOUT_H_
