// SPDX-License-Identifier: GPL-3.0-or-later
#include "md_colour.h"

#include <cstdlib>

namespace velk::img {
namespace {

// The console's video DAC, on a 0-255 scale: the eight levels of a channel
// as TmEE and Eke measured them on the RGB outputs of the Mega Drive 1 and
// of several Mega Drive 2 ASICs (the YM7101 VDP and its integrations), all
// three channels alike, normal mode (neither shadow nor highlight). The
// steps are 52, 35, 29, 28, 28, 34, 49: mid-tones come out brighter, the
// upper levels darker, than even steps would give.
constexpr std::array<std::uint8_t, 8> kMeasured = {0, 52, 87, 116, 144, 172, 206, 255};
// Even steps, 255 * level / 7, rounded: what most emulators draw.
constexpr std::array<std::uint8_t, 8> kEven = {0, 36, 73, 109, 146, 182, 219, 255};

}  // namespace

const std::array<std::uint8_t, 8>& level_values(Levels levels) {
  return levels == Levels::even ? kEven : kMeasured;
}

std::uint8_t level_value(int level, Levels levels) { return level_values(levels)[level & 7]; }

int nearest_level(std::uint8_t value, Levels levels) {
  const auto& table = level_values(levels);
  int best = 0;
  for (int k = 1; k < 8; ++k) {
    if (std::abs(table[k] - value) < std::abs(table[best] - value)) best = k;
  }
  return best;
}

Rgb word_to_rgb(std::uint16_t word, Levels levels) {
  return {level_value(red_level(word), levels), level_value(green_level(word), levels),
          level_value(blue_level(word), levels)};
}

std::uint16_t rgb_to_word(Rgb colour, Levels levels) {
  return palette_word(nearest_level(colour.r, levels), nearest_level(colour.g, levels),
                      nearest_level(colour.b, levels));
}

}  // namespace velk::img
