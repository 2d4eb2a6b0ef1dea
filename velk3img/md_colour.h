// SPDX-License-Identifier: GPL-3.0-or-later
// Mega Drive colours: a palette word (firmware/palette_word.h) holds three
// bits a channel. What a 3-bit level looks like depends on who draws it:
// the console's own video DAC is not linear, most emulators draw even
// steps.
#ifndef VELK3IMG_MD_COLOUR_H_
#define VELK3IMG_MD_COLOUR_H_

#include <array>
#include <cstdint>

#include "firmware/palette_word.h"

namespace velk::img {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// measured: the console on a television (the default); even: 0, 36, 73, ...
// 255, as emulators draw it.
enum class Levels { measured, even };

// The 8-bit sRGB values of the eight levels of a channel.
const std::array<std::uint8_t, 8>& level_values(Levels levels);

// The 8-bit value of a 3-bit level.
std::uint8_t level_value(int level, Levels levels);

// The nearest 3-bit level of an 8-bit value.
int nearest_level(std::uint8_t value, Levels levels);

// What the generator shows for a palette word.
Rgb word_to_rgb(std::uint16_t word, Levels levels);

// The palette word nearest to a colour, channel by channel.
std::uint16_t rgb_to_word(Rgb colour, Levels levels);

// The palette word of three levels: palette_word, under the name the colour
// reduction knows it by.
constexpr std::uint16_t levels_to_word(int r, int g, int b) { return palette_word(r, g, b); }

}  // namespace velk::img

#endif  // VELK3IMG_MD_COLOUR_H_
