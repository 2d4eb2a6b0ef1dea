// SPDX-License-Identifier: GPL-3.0-or-later
// The chip pair in memory: where a picture and a palette land in the two
// chip images, and the emulator image made of them.
#include "firmware/chip_pair.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

ChipPair blank_pair(const BoardVariant& variant) {
  return {&variant, Bytes(variant.chip_image_length, 0x55), Bytes(variant.chip_image_length, 0xAA)};
}

TEST(ChipPair, APictureSplitsIntoItsSlotHighByteToDs2) {
  for (const BoardVariant* variant : {&at29c010, &at29c512}) {
    for (int k = 1; k <= variant->pictures; ++k) {
      ChipPair pair = blank_pair(*variant);
      Bytes picture(picture_file_length);
      for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 7);
      put_picture(pair, k, picture);
      const Region& slot = variant->region(RegionKind::picture_slot, k);
      EXPECT_EQ(pair.ds2[slot.first_pair], picture[0]);
      EXPECT_EQ(pair.ds1[slot.first_pair], picture[1]);
      EXPECT_EQ(pair.ds2[slot.first_pair + slot.pairs - 1], picture[picture.size() - 2]);
      // Nothing outside the slot moves.
      EXPECT_EQ(pair.ds1[slot.first_pair - 1], 0x55);
      EXPECT_EQ(pair.ds2[slot.first_pair + slot.pairs], 0xAA);
      EXPECT_EQ(picture_in(pair, k), picture);
    }
  }
}

TEST(ChipPair, APaletteStandsWordByWordInItsSlot) {
  ChipPair pair = blank_pair(at29c010);
  PaletteWords words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint16_t>(0x0E02 + i);
  put_palette(pair, 3, words);
  const Region& slot = at29c010.region(RegionKind::palette_slot, 3);
  EXPECT_EQ(pair.ds2[slot.first_pair], 0x0E);
  EXPECT_EQ(pair.ds1[slot.first_pair], 0x02);
  EXPECT_EQ(pair.ds1[slot.first_pair + 15], 0x11);
  EXPECT_EQ(palette_in(pair, 3), words);
  EXPECT_EQ(pair.ds1[slot.first_pair + 16], 0x55);
}

TEST(ChipPair, TheEmulatorImagePutsTheDs2ByteFirst) {
  ChipPair pair = blank_pair(at29c512);
  pair.ds2[0] = 0x12;
  pair.ds2[1] = 0x34;
  pair.ds1[0] = 0xAB;
  pair.ds1[1] = 0xCD;
  const Bytes image = emulator_image(pair);
  ASSERT_EQ(image.size(), 107576u);
  EXPECT_EQ((Bytes{image.begin(), image.begin() + 4}), (Bytes{0x12, 0xAB, 0x34, 0xCD}));
  const auto back = chip_pair_of_emulator_image(image);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->variant, &at29c512);
  EXPECT_EQ(back->ds1, pair.ds1);
  EXPECT_EQ(back->ds2, pair.ds2);
  EXPECT_FALSE(chip_pair_of_emulator_image(Bytes(107575)).has_value());
}

TEST(ChipPair, OfTwoChipImagesOfOneBoardsLength) {
  const auto pair = chip_pair_of_chip_images(Bytes(53788, 1), Bytes(53788, 2));
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(pair->variant, &at29c512);
  EXPECT_EQ(pair->ds1, Bytes(53788, 1));
  EXPECT_EQ(pair->ds2, Bytes(53788, 2));
  EXPECT_EQ(chip_pair_of_chip_images(Bytes(130924), Bytes(130924))->variant, &at29c010);
  EXPECT_FALSE(chip_pair_of_chip_images(Bytes(130924), Bytes(53788)).has_value());
  EXPECT_FALSE(chip_pair_of_chip_images(Bytes(53789), Bytes(53789)).has_value());
  EXPECT_FALSE(chip_pair_of_chip_images(Bytes(), Bytes()).has_value());
}

TEST(PaletteWord, LevelsStandWhereTheConsoleReadsThem) {
  struct Levels {
    int red, green, blue;
    std::uint16_t word;
  };
  for (const Levels& c :
       {Levels{0, 0, 0, 0x0000}, Levels{7, 0, 0, 0x000E}, Levels{0, 7, 0, 0x00E0},
        Levels{0, 0, 7, 0x0E00}, Levels{1, 2, 3, 0x0642}, Levels{7, 7, 7, 0x0EEE}}) {
    EXPECT_EQ(palette_word(c.red, c.green, c.blue), c.word);
    EXPECT_EQ(red_level(c.word), c.red);
    EXPECT_EQ(green_level(c.word), c.green);
    EXPECT_EQ(blue_level(c.word), c.blue);
    EXPECT_TRUE(is_palette_word(c.word));
  }
  // Any bit beside the three levels is one the console does not read.
  for (int bit = 0; bit < 16; ++bit) {
    const auto word = static_cast<std::uint16_t>(1 << bit);
    EXPECT_EQ(is_palette_word(word), (word & 0x0EEE) != 0) << bit;
  }
}

}  // namespace
}  // namespace velk
