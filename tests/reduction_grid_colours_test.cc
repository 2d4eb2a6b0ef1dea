// SPDX-License-Identifier: GPL-3.0-or-later
// The shortcut for a picture already in console colours: which colours lie
// on the console's grid (in either levels, within the rounding of a resize
// or an editor), and a screen of at most 16 of them taken as it is, with
// colours of the same palette word sharing a slot; 17 words, or one colour
// off the grid, and the shortcut is not taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "reduction/grid_colours.h"
#include "reduction/screen.h"
#include "support/painted_screen.h"

namespace velk::img::reduction {
namespace {

TEST(WordOnGrid, TakesColoursWithinTwoOfALevelInEitherLevels) {
  struct Case {
    Rgb colour;
    Levels levels;
    std::optional<std::uint16_t> word;
  };
  const Case cases[] = {
      // The measured levels, exactly and off by 2 in each channel.
      {{0, 52, 255}, Levels::measured, levels_to_word(0, 1, 7)},
      {{116, 144, 206}, Levels::measured, levels_to_word(3, 4, 6)},
      {{2, 50, 253}, Levels::measured, levels_to_word(0, 1, 7)},
      // Even levels, in a picture reduced for the measured ones and the
      // other way round.
      {{36, 73, 219}, Levels::measured, levels_to_word(1, 2, 6)},
      {{52, 87, 206}, Levels::even, levels_to_word(1, 2, 6)},
      {{146, 182, 109}, Levels::even, levels_to_word(4, 5, 3)},
      // Off by 3 in one channel, or between levels: not on the grid.
      {{0, 55, 255}, Levels::measured, std::nullopt},
      {{119, 144, 206}, Levels::measured, std::nullopt},
      {{30, 30, 30}, Levels::measured, std::nullopt},
      {{128, 128, 128}, Levels::even, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::uint8_t rgb[3] = {c.colour.r, c.colour.g, c.colour.b};
    EXPECT_EQ(word_on_grid(rgb, c.levels), c.word)
        << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b}
        << (c.levels == Levels::even ? " (even levels)" : "");
  }
}

using test::Painter;
using test::screen_of;

// Console colour k of 17, in measured levels.
Rgb console_colour(int k) {
  return word_to_rgb(levels_to_word(k % 8, k / 8 * 3, 7 - k % 8), Levels::measured);
}

TEST(TakeGridColours, TakesAScreenOfAtMostSixteenWordsAsItIs) {
  struct Case {
    const char* title;
    Painter paint;
    bool taken;
    int words;  // when taken
  };
  const Case cases[] = {
      {"sixteen colours in bands", [](int x, int) { return console_colour(x / 20); }, true, 16},
      {"one colour", [](int, int) { return console_colour(5); }, true, 1},
      // 52 and 50 are both level 1: one word, one slot.
      {"two colours of one word",
       [](int x, int) {
         return x < 160 ? Rgb{52, 0, 0} : Rgb{50, 2, 0};
       },
       true, 1},
      {"seventeen colours",
       [](int x, int y) {
         return y == 239 && x == 319 ? console_colour(16) : console_colour(x / 20);
       },
       false, 0},
      {"one element off the grid",
       [](int x, int y) {
         return x == 100 && y == 7 ? Rgb{60, 0, 0} : console_colour(x / 40);
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::vector<std::uint8_t> screen = screen_of(c.paint);
    Converted out;
    out.indices.resize(kPixels);
    ASSERT_EQ(take_grid_colours(screen, Levels::measured, &out), c.taken);
    if (!c.taken) continue;
    // Each element shows its own word, and the slots are in the order the
    // words first appear.
    int seen = 0;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const std::uint8_t slot = out.indices[element_index(x, y)];
        const Rgb colour = c.paint(x, y);
        const std::uint8_t rgb[3] = {colour.r, colour.g, colour.b};
        ASSERT_EQ(out.palette[slot], word_on_grid(rgb, Levels::measured)) << x << "," << y;
        ASSERT_LE(slot, seen) << "slot out of order at " << x << "," << y;
        if (slot == seen) ++seen;
      }
    }
    EXPECT_EQ(seen, c.words);
  }
}

}  // namespace
}  // namespace velk::img::reduction
