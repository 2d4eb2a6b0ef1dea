// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
      {"00605\n" + good.substr(5), "line 1" + not_hexadecimal},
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

// The dialogue takes any four small hexadecimal characters and the
// firmware holds them as typed, so a palette file may too: a word with bits
// outside the console's 0000 BBB0 GGG0 RRR0 comes back as it is written,
// each with a warning that names its line and what the console shows.
TEST(PaletteFile, TakesWordsWithBitsTheConsoleIgnoresWithAWarning) {
  PaletteWords words{};
  words[0] = 0x0605;   // a low bit of red
  words[2] = 0x1eee;   // the top four bits
  words[9] = 0x0eee;   // a word the console reads whole
  words[15] = 0xffff;  // every bit
  const std::string text = format_palette(words);
  EXPECT_EQ(text.substr(0, 15), "0605\n0000\n1eee\n");
  std::optional<Message> error;
  const auto taken = parse_palette(text, &error);
  ASSERT_TRUE(taken.has_value()) << said(*error, Language::english);
  EXPECT_EQ(*taken, words);
  std::vector<std::string> english, russian;
  for (const Message& warning : ignored_bits(*taken)) {
    english.push_back(said(warning, Language::english));
    russian.push_back(said(warning, Language::russian));
  }
  EXPECT_EQ(english, (std::vector<std::string>{
                         "line 1: 0605 has bits the console ignores; it shows as 0604",
                         "line 3: 1eee has bits the console ignores; it shows as 0eee",
                         "line 16: ffff has bits the console ignores; it shows as 0eee",
                     }));
  EXPECT_EQ(russian.at(0),
            "строка 1: в 0605 есть биты, которых приставка не видит; она покажет 0604");
  EXPECT_TRUE(ignored_bits(PaletteWords{0x0eee, 0x0e0e, 0x00e0}).empty());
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
