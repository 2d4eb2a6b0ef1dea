// SPDX-License-Identifier: GPL-3.0-or-later
// A palette word as the console's video chip reads it: 0000 BBB0 GGG0 RRR0,
// a 3-bit level (0 to 7) for each of blue, green and red, every other bit 0.
// A picture's palette is 16 such words; in the chip pair each word stands
// at one byte pair, its high byte in DS2 (see byte_split.h).
#ifndef VELK_FIRMWARE_PALETTE_WORD_H_
#define VELK_FIRMWARE_PALETTE_WORD_H_

#include <array>
#include <cstdint>

namespace velk {

inline constexpr std::uint32_t palette_words = 16;

// A picture's 16 palette words, in the order of the palette slot.
using PaletteWords = std::array<std::uint16_t, palette_words>;

// The bits the console reads; a word with any other bit set is not one a
// palette file may hold.
inline constexpr std::uint16_t palette_word_bits = 0x0EEE;

constexpr bool is_palette_word(std::uint16_t word) { return (word & ~palette_word_bits) == 0; }

// The palette word of three levels (each taken modulo 8).
constexpr std::uint16_t palette_word(int red, int green, int blue) {
  return static_cast<std::uint16_t>((blue & 7) << 9 | (green & 7) << 5 | (red & 7) << 1);
}

// The levels of a palette word.
constexpr int red_level(std::uint16_t word) { return word >> 1 & 7; }
constexpr int green_level(std::uint16_t word) { return word >> 5 & 7; }
constexpr int blue_level(std::uint16_t word) { return word >> 9 & 7; }

}  // namespace velk

#endif  // VELK_FIRMWARE_PALETTE_WORD_H_
