// SPDX-License-Identifier: GPL-3.0-or-later
// perevod and the key filter, over every code they can meet.
#include "rewrite/palette_dialogue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velk {
namespace {

TEST(Perevod, WorkedTableOfTheDialogue) {
  struct Row {
    std::uint8_t s0, s1, s2, s3;
    std::uint8_t y, z;
  };
  const std::vector<Row> rows = {
      {'0', 'c', 'c', 'c', 0x0C, 0xCC}, {0, 0, 0, 0, 0x00, 0x00},
      {'1', 0, 0, 0, 0x10, 0x00},       {'1', '2', 0, 0, 0x12, 0x00},
      {'1', '2', '3', 0, 0x12, 0x30},   {'a', 'b', 'c', 0, 0xAB, 0xC0},
      {'f', 'f', 'f', 0, 0xFF, 0xF0},   {'0', '0', '0', 'f', 0x00, 0x0F},
      {'a', 'c', '5', 'e', 0xAC, 0x5E},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(perevod(r.s0, r.s1), r.y);
    EXPECT_EQ(perevod(r.s2, r.s3), r.z);
  }
}

// Every class of code in either place, worked by hand: capitals count as
// their letters, a code that is no hexadecimal digit (a letter past f, a
// space, Enter's 13, a Cyrillic letter, the zero byte) counts as itself
// with no shift, and the sum wraps at 256.
TEST(Perevod, EveryKindOfCodeWorkedByHand) {
  struct Row {
    int aa, bb, byte;
  };
  const Row rows[] = {
      {'a', '0', 0xA0}, {'A', 'b', 0xAB}, {'F', 'F', 0xFF}, {'9', 0, 0x90},     {0, '5', 0x05},
      {'g', '1', 0x68}, {'1', 'g', 0x77}, {'G', 'a', 0x51}, {' ', '0', 0x20},   {'0', 13, 0x0D},
      {255, 'f', 0x0E}, {'f', 255, 0xEF}, {226, 226, 0xC4}, {0xF0, 0x10, 0x00},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(perevod(static_cast<std::uint8_t>(r.aa), static_cast<std::uint8_t>(r.bb)), r.byte)
        << r.aa << ", " << r.bb;
  }
}

// The edges of the two ranges taken, and the keys most often typed instead:
// capitals, the letters after f, Enter, Cyrillic letters in code page 866.
TEST(KeyFilter, TakesDigitsAndSmallLettersAToFOnly) {
  struct Row {
    int code;
    bool taken;
  };
  const Row rows[] = {
      {'0', true},  {'9', true},  {'a', true},  {'f', true},  {'/', false}, {':', false},
      {'`', false}, {'g', false}, {'A', false}, {'F', false}, {0, false},   {13, false},
      {' ', false}, {160, false}, {226, false}, {255, false},
  };
  for (const Row& r : rows) EXPECT_EQ(accepted_key(r.code), r.taken) << "code " << r.code;
}

// The dialogue takes exactly 16 groups, however each one ends: four keys,
// Enter early (the rest of the group zero), or keys the filter refuses.
TEST(PaletteDialogue, TakesSixteenWordsHoweverTheGroupsEnd) {
  const char* keys = "12ab\r\r\r1\r12\r123\rabc\rAx\xE2 \r\r\r\r\r\r\r\r0e0e";
  const KeyReader next_key = [&keys] { return static_cast<unsigned char>(*keys++); };
  // The dialogue's console text is checked end to end; here it goes nowhere.
  std::fflush(stdout);
  const int saved_stdout = ::dup(1);
  const int null_fd = ::open("/dev/null", O_WRONLY);
  ::dup2(null_fd, 1);
  const PaletteWords words = palette_dialogue(1, next_key);
  std::fflush(stdout);
  ::dup2(saved_stdout, 1);
  ::close(saved_stdout);
  ::close(null_fd);
  const PaletteWords expected = {0x12AB, 0, 0, 0, 0x1000, 0x1200, 0x1230, 0xABC0,
                                 0,      0, 0, 0, 0,      0,      0,      0};
  EXPECT_EQ(words, expected);
  EXPECT_STREQ(keys, "0e0e") << "the dialogue read past its 16th group";
}

}  // namespace
}  // namespace velk
