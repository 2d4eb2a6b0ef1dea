// SPDX-License-Identifier: GPL-3.0-or-later
// The levels an emulator draws. A palette word holds three bits a channel;
// each emulator turns a 3-bit level into an 8-bit value of its own (blastem
// and mednafen do not agree, nor with the console's measured levels that
// velk3img draws), so a screenshot is compared with velk3img's picture in
// 3-bit levels. Which value stands for which level is read from the
// emulator's own screen showing a picture of known levels, never assumed.
#ifndef VELK_TESTS_EMULATOR_SCREEN_LEVELS_H_
#define VELK_TESTS_EMULATOR_SCREEN_LEVELS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image.h"

namespace velk::emulator {

// For each channel (red, green, blue) the 8-bit value drawn for each level.
using ScreenLevels = std::array<std::array<std::uint8_t, 8>, 3>;

// The levels read from `shot`, the emulator's screen showing `reference`
// (velk3img's picture of the same picture file, on the console's measured
// levels), of the same size: every level of every channel must be on the
// screen, each drawn as one value, and no value as two levels. nullopt with
// *error otherwise.
std::optional<ScreenLevels> read_levels(const img::Image& shot, const img::Image& reference,
                                        std::string* error);

// The levels as a text of three lines ("red 0 52 ...") and back.
std::string format_levels(const ScreenLevels& levels);
std::optional<ScreenLevels> parse_levels(std::string_view text);

// How many of the picture elements of `shot` show the same levels as
// `reference` from line `first_line` on (the lines a scrolled screen
// shows), of how many: a value the emulator does not draw for any level
// matches nothing.
struct Match {
  std::uint64_t same = 0, all = 0;
  bool one_colour = false;  // the whole screen in one colour: nothing shown
};
Match compare_screen(const img::Image& shot, const img::Image& reference, int first_line,
                     const ScreenLevels& levels);

}  // namespace velk::emulator

#endif  // VELK_TESTS_EMULATOR_SCREEN_LEVELS_H_
