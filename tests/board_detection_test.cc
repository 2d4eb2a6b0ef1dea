// SPDX-License-Identifier: GPL-3.0-or-later
// Telling the board: a folder's chip pair by velk3ris's search order, a
// chip image by its name, an emulator image or a chip image by its length.
// The names and lengths are written out here, not taken from the table.
#include "firmware/board_detection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace velk {
namespace {

TEST(Boards, AreSearchedAt29c010FirstAndTheirPlaceIsTheVariantFlag) {
  ASSERT_EQ(boards().size(), 2u);
  EXPECT_EQ(boards()[0], &at29c010);
  EXPECT_EQ(boards()[1], &at29c512);
  // velk3ris's variant flag d: 1 for the AT29C512 board.
  EXPECT_EQ(variant_flag(at29c010), 0);
  EXPECT_EQ(variant_flag(at29c512), 1);
  for (const BoardVariant* board : boards()) {
    EXPECT_EQ(&board_variant(variant_flag(*board)), board) << board->chips;
  }
}

struct FolderCase {
  const char* title;
  std::set<std::string> files;
  const BoardVariant* board;
  std::vector<std::string> asked;  // the names looked for, in order
};

class BoardInFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(BoardInFolder, TheFirstSourceDs1ChipImageDecides) {
  const FolderCase& c = GetParam();
  std::vector<std::string> asked;
  const BoardVariant* board = board_in_folder([&](const char* name) {
    asked.emplace_back(name);
    return c.files.count(name) > 0;
  });
  EXPECT_EQ(board, c.board);
  EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BoardInFolder,
    testing::Values(
        FolderCase{"At29c010", {"G010DS1.bin", "G010DS2.bin"}, &at29c010, {"G010DS1.bin"}},
        FolderCase{
            "At29c512", {"G512DS1.bin", "G512DS2.bin"}, &at29c512, {"G010DS1.bin", "G512DS1.bin"}},
        // The AT29C010 board's DS1 alone wins, whatever else is there.
        FolderCase{"BothDs1At29c010First",
                   {"G010DS1.bin", "G512DS1.bin", "G512DS2.bin"},
                   &at29c010,
                   {"G010DS1.bin"}},
        FolderCase{"OnlyDs2ChipImages",
                   {"G010DS2.bin", "G512DS2.bin"},
                   nullptr,
                   {"G010DS1.bin", "G512DS1.bin"}},
        // New chip images are outputs, never a source.
        FolderCase{"OnlyNewChipImages",
                   {"G010DS11.bin", "G010DS22.bin", "G512DS11.bin", "velk3.bin"},
                   nullptr,
                   {"G010DS1.bin", "G512DS1.bin"}}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.title); });

struct NameCase {
  const char* name;
  const BoardVariant* board;  // nullptr: no chip image of that name
  Chip chip;
  bool made;
  const char* partner;
};

TEST(ChipImageCalled, TellsTheBoardAndTheChipOfEveryNameAndItsPartner) {
  const NameCase cases[] = {
      {"G010DS1.bin", &at29c010, Chip::ds1, false, "G010DS2.bin"},
      {"G010DS2.bin", &at29c010, Chip::ds2, false, "G010DS1.bin"},
      {"G010DS11.bin", &at29c010, Chip::ds1, true, "G010DS22.bin"},
      {"G010DS22.bin", &at29c010, Chip::ds2, true, "G010DS11.bin"},
      {"G512DS1.bin", &at29c512, Chip::ds1, false, "G512DS2.bin"},
      {"G512DS2.bin", &at29c512, Chip::ds2, false, "G512DS1.bin"},
      {"G512DS11.bin", &at29c512, Chip::ds1, true, "G512DS22.bin"},
      {"G512DS22.bin", &at29c512, Chip::ds2, true, "G512DS11.bin"},
      // Exactly the name: letter case is the callers' rule (files/name_case.h).
      {"g010ds1.bin", nullptr, Chip::ds1, false, ""},
      {"G010DS1.BIN", nullptr, Chip::ds1, false, ""},
      {"G010DS12.bin", nullptr, Chip::ds1, false, ""},
      {"velk3.bin", nullptr, Chip::ds1, false, ""},
      {"", nullptr, Chip::ds1, false, ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ChipImageName* chip = chip_image_called(c.name);
    if (c.board == nullptr) {
      EXPECT_EQ(chip, nullptr);
      continue;
    }
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->board, c.board);
    EXPECT_EQ(chip->chip, c.chip);
    EXPECT_EQ(chip->made, c.made);
    EXPECT_STREQ(chip->name, c.name);
    EXPECT_STREQ(partner_of(*chip).name, c.partner);
  }
  EXPECT_EQ(chip_image_names().size(), 8u);
}

TEST(BoardByLength, OfAnEmulatorImageAndOfAChipImage) {
  struct LengthCase {
    std::uint64_t length;
    const BoardVariant* emulator_image;
    const BoardVariant* chip_image;
  };
  const LengthCase cases[] = {
      {261848, &at29c010, nullptr},
      {107576, &at29c512, nullptr},
      {130924, nullptr, &at29c010},
      {53788, nullptr, &at29c512},
      {261847, nullptr, nullptr},
      {107577, nullptr, nullptr},
      {130925, nullptr, nullptr},
      {53787, nullptr, nullptr},
      {0, nullptr, nullptr},
      // A length that a 32-bit count would wrap onto the AT29C512 board's.
      {(std::uint64_t{1} << 32) + 107576, nullptr, nullptr},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(board_of_emulator_image(c.length), c.emulator_image);
    EXPECT_EQ(board_of_chip_image(c.length), c.chip_image);
  }
}

}  // namespace
}  // namespace velk
