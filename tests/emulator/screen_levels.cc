// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_levels.h"

#include <sstream>

#include "md_colour.h"

namespace velk::emulator {
namespace {

// Translates between the 8-bit values an emulator draws and 3-bit levels, so that pictures with
// different values can be compared. read_levels builds the table from a screen showing a known
// picture, and refuses one that is not one to one. format_levels and parse_levels carry the table
// as text, and compare_screen turns it round through value_levels to look up each screen value.
// The reference side goes through reference_level instead, on the measured levels.
constexpr const char* kChannels[3] = {"red", "green", "blue"};

// The level of each value the emulator draws, -1 for the others.
using ValueLevels = std::array<std::array<int, 256>, 3>;

ValueLevels value_levels(const ScreenLevels& levels) {
  ValueLevels of{};
  for (auto& channel : of) channel.fill(-1);
  for (int c = 0; c < 3; ++c) {
    // Levels are written in rising order, so if two of them share a value the higher one stays.
    for (int level = 0; level < 8; ++level) of[c][levels[c][level]] = level;
  }
  return of;
}

// The measured level of an 8-bit value velk3img drew, or -1 when it is none.
int reference_level(std::uint8_t value) {
  const int level = img::nearest_level(value, img::Levels::measured);
  // The nearest level need not be drawn as exactly this value; converting it back and asking for
  // equality rejects the values in between.
  return img::level_value(level, img::Levels::measured) == value ? level : -1;
}

}  // namespace

std::optional<ScreenLevels> read_levels(const img::Image& shot, const img::Image& reference,
                                        std::string* error) {
  // One index walks both pixel arrays below, so they must have the same shape.
  if (shot.width != reference.width || shot.height != reference.height) {
    *error = "the screen is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
             ", the picture " + std::to_string(reference.width) + " x " +
             std::to_string(reference.height);
    return std::nullopt;
  }
  // The same pairs are kept in both directions, to catch a level with two values and a value with
  // two levels. -1 means not seen yet, since 0 is a real level and a real value.
  std::array<std::array<int, 8>, 3> value_of{};
  for (auto& channel : value_of) channel.fill(-1);
  std::array<std::array<int, 256>, 3> level_of{};
  for (auto& channel : level_of) channel.fill(-1);
  for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      const int level = reference_level(reference.rgba[i + c]);
      const int value = shot.rgba[i + c];
      // Must come before the lookups: a level of -1 would index outside value_of.
      if (level < 0) {
        *error = std::string("the picture's ") + kChannels[c] + " value " +
                 std::to_string(reference.rgba[i + c]) + " is no measured level";
        return std::nullopt;
      }
      if (value_of[c][level] >= 0 && value_of[c][level] != value) {
        *error = std::string(kChannels[c]) + " level " + std::to_string(level) + " is drawn as " +
                 std::to_string(value_of[c][level]) + " and as " + std::to_string(value);
        return std::nullopt;
      }
      // With red 36 already seen for level 1, a level 7 also drawn as 36 passes the check above,
      // its own entry still being empty, and stops here.
      if (level_of[c][value] >= 0 && level_of[c][value] != level) {
        *error = std::string(kChannels[c]) + " value " + std::to_string(value) +
                 " stands for level " + std::to_string(level_of[c][value]) + " and for " +
                 std::to_string(level);
        return std::nullopt;
      }
      value_of[c][level] = value;
      level_of[c][value] = level;
    }
  }
  ScreenLevels levels{};
  for (int c = 0; c < 3; ++c) {
    for (int level = 0; level < 8; ++level) {
      // A level the picture did not show has no value to report, and the cast below would turn its
      // -1 into 255.
      if (value_of[c][level] < 0) {
        *error =
            std::string(kChannels[c]) + " level " + std::to_string(level) + " is not on the screen";
        return std::nullopt;
      }
      levels[c][level] = static_cast<std::uint8_t>(value_of[c][level]);
    }
  }
  return levels;
}

std::string format_levels(const ScreenLevels& levels) {
  std::string text;
  for (int c = 0; c < 3; ++c) {
    text += kChannels[c];
    for (const std::uint8_t value : levels[c]) text += " " + std::to_string(value);
    text += "\n";
  }
  return text;
}

// Reads by whitespace, so line breaks are not required, but the channel names must come in the
// order of kChannels. Text after the last number is not looked at.
std::optional<ScreenLevels> parse_levels(std::string_view text) {
  std::istringstream in{std::string(text)};
  ScreenLevels levels{};
  for (int c = 0; c < 3; ++c) {
    std::string name;
    if (!(in >> name) || name != kChannels[c]) return std::nullopt;
    for (std::uint8_t& value : levels[c]) {
      // Read as an int because >> into a std::uint8_t takes one character, not a number; the range
      // is checked before narrowing.
      int number = -1;
      if (!(in >> number) || number < 0 || number > 255) return std::nullopt;
      value = static_cast<std::uint8_t>(number);
    }
  }
  return levels;
}

Match compare_screen(const img::Image& shot, const img::Image& reference, int first_line,
                     const ScreenLevels& levels) {
  Match match;
  // Set before the size check, so a refused screen still reports 0 of its element count.
  match.all = static_cast<std::uint64_t>(reference.width) * static_cast<std::uint64_t>(shot.height);
  if (shot.width != reference.width || first_line < 0 ||
      first_line + shot.height > reference.height) {
    return match;  // a screen of another size matches nothing
  }
  const ValueLevels of = value_levels(levels);
  // Holds until an element differs from the screen's first one; the reference plays no part in it.
  match.one_colour = true;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::size_t s = (static_cast<std::size_t>(y) * shot.width + x) * 4;
      const std::size_t r = (static_cast<std::size_t>(y + first_line) * reference.width + x) * 4;
      bool same = true;
      for (int c = 0; c < 3; ++c) {
        const int level = reference_level(reference.rgba[r + c]);
        // Undrawn values are -1 in the table too, so without the first test an unknown reference
        // value would match an undrawn screen value.
        if (level < 0 || of[c][shot.rgba[s + c]] != level) same = false;
        if (shot.rgba[s + c] != shot.rgba[c]) match.one_colour = false;
      }
      if (same) ++match.same;
    }
  }
  return match;
}

}  // namespace velk::emulator
