// SPDX-License-Identifier: GPL-3.0-or-later
// perevod and the key filter, over every code they can meet; the dialogue
// in this process, on a console in memory.
#include "rewrite/palette_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/board_files.h"
#include "support/memory_console.h"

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

TEST(Perevod, EveryPairOfCodesFollowsTheRule) {
  auto value = [](int code, bool high) -> int {
    const std::string digits = "0123456789abcdef";
    const std::string capitals = "ABCDEF";
    if (const auto i = digits.find(static_cast<char>(code)); code != 0 && i != std::string::npos)
      return high ? static_cast<int>(i) * 16 : static_cast<int>(i);
    if (const auto i = capitals.find(static_cast<char>(code)); code != 0 && i != std::string::npos)
      return high ? static_cast<int>(i + 10) * 16 : static_cast<int>(i + 10);
    return code;  // any other code counts as itself, unshifted
  };
  for (int aa = 0; aa < 256; ++aa) {
    for (int bb = 0; bb < 256; ++bb) {
      ASSERT_EQ(perevod(static_cast<std::uint8_t>(aa), static_cast<std::uint8_t>(bb)),
                (value(aa, true) + value(bb, false)) % 256)
          << aa << "," << bb;
    }
  }
}

TEST(KeyFilter, AcceptsExactlyDigitsAndSmallLettersAToF) {
  for (int code = 0; code < 256; ++code) {
    const bool expected = (code >= 48 && code <= 57) || (code >= 97 && code <= 102);
    EXPECT_EQ(accepted_key(code), expected) << "code " << code;
  }
}

// The dialogue takes exactly 16 groups, however each one ends: four keys,
// Enter early (the rest of the group zero), or keys the filter refuses,
// which are not echoed.
TEST(PaletteDialogue, TakesSixteenWordsHoweverTheGroupsEnd) {
  const char* keys = "12ab\r\r\r1\r12\r123\rabc\rAx\xE2 \r\r\r\r\r\r\r\r0e0e";
  const KeyReader next_key = [&keys] { return static_cast<unsigned char>(*keys++); };
  test::MemoryConsole console;
  const PaletteWords words = palette_dialogue(1, console, next_key);
  const PaletteWords expected = {0x12AB, 0, 0, 0, 0x1000, 0x1200, 0x1230, 0xABC0,
                                 0,      0, 0, 0, 0,      0,      0,      0};
  EXPECT_EQ(words, expected);
  EXPECT_STREQ(keys, "0e0e") << "the dialogue read past its 16th group";
  const std::vector<std::string> typed = {"12ab", "", "", "", "1", "12", "123", "abc",
                                          "",     "", "", "", "",  "",   "",    ""};
  std::string transcript = test::dialogue_header(1);
  for (int g = 0; g < 16; ++g) transcript += test::group_line(g + 1, typed[g], expected[g]);
  EXPECT_EQ(console.text(), transcript);
}

}  // namespace
}  // namespace velk
