// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette_file.h"

#include <gtest/gtest.h>

#include <optional>

#include "md_colour.h"
#include "message.h"

namespace velk::img {
namespace {

TEST(PaletteFile, WritesTheKeysTheDialogueTakes) {
  PaletteWords p{};
  p[0] = 0x0EEE;
  p[15] = 0x0A0C;
  const std::string text = format_palette(p);
  EXPECT_EQ(text.substr(0, 5), "0eee\n");
  EXPECT_EQ(text.substr(75), "0a0c\n");
  std::optional<Message> error;
  EXPECT_EQ(parse_palette(text, &error), p);
}

TEST(PaletteFile, RefusesWhatTheDialogueWouldNotTake) {
  const std::string good = format_palette(PaletteWords{});
  const std::string bits =
      ", has bits the console ignores: a palette word is 0 and three even digits (0 2 4 6 8 a c "
      "e), blue, green, red";
  const std::string not_hexadecimal = " is not four small hexadecimal characters (0-9, a-f)";
  const struct {
    std::string text;
    std::string why;  // in English
  } bad[] = {
      {"", "it has 0 lines, not 16"},
      {good.substr(0, 75), "it has 15 lines, not 16"},
      {good + "0000\n", "more than 16 lines"},
      {"0EEE\n" + good.substr(5),
       "line 1" + not_hexadecimal},  // a capital: refused by the dialogue
      {good.substr(0, 10) + "0ee\n" + good.substr(15), "line 3" + not_hexadecimal},
      {"0eeg\n" + good.substr(5), "line 1" + not_hexadecimal},
      {"0eee\r\r\n" + good.substr(5), "line 1" + not_hexadecimal},  // two carriage returns
      // Bits outside the console's 0000 BBB0 GGG0 RRR0:
      {"0fff\n" + good.substr(5), "line 1, 0fff" + bits},
      {"1000\n" + good.substr(5), "line 1, 1000" + bits},
      {good.substr(0, 75) + "0ee1\n", "line 16, 0ee1" + bits},
  };
  for (const auto& c : bad) {
    std::optional<Message> error;
    EXPECT_FALSE(parse_palette(c.text, &error)) << c.text;
    ASSERT_TRUE(error.has_value()) << c.text;
    EXPECT_EQ(said(*error, Language::english), c.why) << c.text;
  }
  std::optional<Message> error;
  EXPECT_TRUE(parse_palette(good.substr(0, 79), &error)) << "the last line feed may be missing";
}

TEST(PaletteFile, TakesWindowsLineEnds) {
  PaletteWords p{};
  p[3] = 0x0A0C;
  std::string crlf;
  for (char c : format_palette(p)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::optional<Message> error;
  EXPECT_EQ(parse_palette(crlf, &error), p);
}

TEST(MdColour, WordsAndColoursInEitherLevels) {
  EXPECT_EQ(word_to_rgb(0x0EEE, Levels::measured), (Rgb{255, 255, 255}));
  EXPECT_EQ(word_to_rgb(0x000E, Levels::measured), (Rgb{255, 0, 0}));
  EXPECT_EQ(word_to_rgb(0x0E00, Levels::measured), (Rgb{0, 0, 255}));
  EXPECT_EQ(word_to_rgb(0x0642, Levels::measured), (Rgb{52, 87, 116}));
  EXPECT_EQ(word_to_rgb(0x0642, Levels::even), (Rgb{36, 73, 109}));
  for (const Levels levels : {Levels::measured, Levels::even}) {
    for (int r = 0; r < 8; ++r) {
      for (int g = 0; g < 8; ++g) {
        for (int b = 0; b < 8; ++b) {
          const auto word = static_cast<std::uint16_t>(b << 9 | g << 5 | r << 1);
          EXPECT_EQ(rgb_to_word(word_to_rgb(word, levels), levels), word);
        }
      }
    }
  }
}

}  // namespace
}  // namespace velk::img
