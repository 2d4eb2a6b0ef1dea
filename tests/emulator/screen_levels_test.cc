// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator's levels read from its screen, and screens compared in
// levels: what lets the emulator check say "the same picture" of two
// different sets of 8-bit values, and nothing else.
#include "screen_levels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "md_colour.h"

namespace velk::emulator {
namespace {

// A 24 x 2 picture: each level of each channel in its own column (the
// other channels at level 0), drawn in `levels`; line 1 the same as line 0
// but for its columns' order.
img::Image ramp(img::Levels levels) {
  img::Image image;
  image.width = 24;
  image.height = 2;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 24; ++x) {
      const int column = y == 0 ? x : 23 - x;
      for (int c = 0; c < 3; ++c) {
        image.rgba.push_back(img::level_value(column / 8 == c ? column % 8 : 0, levels));
      }
      image.rgba.push_back(255);
    }
  }
  return image;
}

ScreenLevels even_levels() {
  ScreenLevels levels{};
  for (auto& channel : levels) channel = img::level_values(img::Levels::even);
  return levels;
}

TEST(ScreenLevels, ReadFromTheScreenOfAPictureOfKnownLevels) {
  std::string error;
  const auto read = read_levels(ramp(img::Levels::even), ramp(img::Levels::measured), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, even_levels());
  EXPECT_EQ(parse_levels(format_levels(*read)), read);
}

TEST(ScreenLevels, RefusesAScreenThatDoesNotShowEachLevelAsOneValue) {
  const img::Image reference = ramp(img::Levels::measured);
  img::Image two_values = ramp(img::Levels::even);
  two_values.rgba[4 * 24 + 4 * 23] = 1;  // red level 0 on line 1 drawn as 1 (and as 0)
  img::Image one_value = ramp(img::Levels::even);
  one_value.rgba[4 * 7] = 36;  // red level 7 drawn as level 1 is
  img::Image missing = ramp(img::Levels::even);
  img::Image missing_reference = reference;
  for (img::Image* image : {&missing, &missing_reference}) {
    for (int y = 0; y < 2; ++y) {
      const int x = y == 0 ? 15 : 8;  // green level 7 shown as level 6
      (*image).rgba[4 * (24 * y + x) + 1] = (*image).rgba[4 * (24 * y + x - (y == 0 ? 1 : -1)) + 1];
    }
  }
  img::Image smaller = ramp(img::Levels::even);
  smaller.height = 1;
  smaller.rgba.resize(4 * 24);
  const struct {
    const char* name;
    const img::Image& shot;
    const img::Image& reference;
  } cases[] = {{"a level drawn as two values", two_values, reference},
               {"a value for two levels", one_value, reference},
               {"a level not on the screen", missing, missing_reference},
               {"another size", smaller, reference}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(read_levels(c.shot, c.reference, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(ScreenLevels, ComparesInLevelsLineForLine) {
  const img::Image reference = ramp(img::Levels::measured);
  const ScreenLevels levels = even_levels();
  const Match same = compare_screen(ramp(img::Levels::even), reference, 0, levels);
  EXPECT_EQ(same.same, 48u);
  EXPECT_EQ(same.all, 48u);
  EXPECT_FALSE(same.one_colour);

  img::Image off = ramp(img::Levels::even);
  off.rgba[4 * 3 + 2] = 37;  // a blue the emulator never draws
  off.rgba[4 * 41] = 0;      // red level 6 (line 1, column 6) drawn as level 0
  EXPECT_EQ(compare_screen(off, reference, 0, levels).same, 46u);

  // Line 1 of the screen scrolled to the top: the reference's line 1.
  img::Image line_1 = ramp(img::Levels::even);
  line_1.rgba.erase(line_1.rgba.begin(), line_1.rgba.begin() + 4 * 24);
  line_1.height = 1;
  EXPECT_EQ(compare_screen(line_1, reference, 1, levels).same, 24u);
  EXPECT_LT(compare_screen(line_1, reference, 0, levels).same, 24u);
  const Match past = compare_screen(line_1, reference, 2, levels);
  EXPECT_EQ(past.same, 0u);
  EXPECT_EQ(past.all, 24u);

  img::Image black = ramp(img::Levels::even);
  for (std::size_t i = 0; i < black.rgba.size(); ++i) black.rgba[i] = i % 4 == 3 ? 255 : 0;
  EXPECT_TRUE(compare_screen(black, reference, 0, levels).one_colour);
}

}  // namespace
}  // namespace velk::emulator
