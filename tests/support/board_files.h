// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a folder laid out as a user would for one board: its chip
// pair and picture files, the palettes typed for them and the console texts
// of their rewrite, written out here independently of the program's own
// table, so that a wrong table there is caught. Plain bytes, for a folder
// on the disk (board.h) or one in memory (memory_disk.h).
#ifndef VELK_TESTS_SUPPORT_BOARD_FILES_H_
#define VELK_TESTS_SUPPORT_BOARD_FILES_H_

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace velk::test {

// Where the pictures and palettes stand.
struct SlotPositions {
  std::string chips, ds1, ds2, ds1_new, ds2_new;
  std::uint32_t length;
  int pictures;
  std::array<std::uint32_t, 5> picture_first;
  std::array<std::uint32_t, 5> palette_first;
};

inline const SlotPositions kAt29c010 = {"AT29C010",
                                        "G010DS1.bin",
                                        "G010DS2.bin",
                                        "G010DS11.bin",
                                        "G010DS22.bin",
                                        130924,
                                        5,
                                        {33740, 52940, 72140, 91340, 110540},
                                        {129756, 129772, 129788, 129804, 129820}};
inline const SlotPositions kAt29c512 = {
    "AT29C512", "G512DS1.bin",       "G512DS2.bin",      "G512DS11.bin", "G512DS22.bin", 53788,
    1,          {33468, 0, 0, 0, 0}, {52684, 0, 0, 0, 0}};

using Palette = std::array<std::uint16_t, 16>;

std::string picture_name(int k);

// The palette that the default keys of picture k type in, and those keys:
// 16 full groups of four small hexadecimal characters.
Palette palette_of(int k);
std::string keys_of(const Palette& palette);

// Picture k's file: a counting pattern, except picture 3, which is all 0xFF.
std::string picture_bytes(int k);

// A made-up chip image: a counting pattern holding every byte value, the
// line-end, end-of-file and 0xFF bytes among them, different per seed.
std::string chip_image(std::uint32_t length, unsigned seed);

// Chip image `chip` (1 for DS1, 2 for DS2) of the board: chip_image with a
// seed of its own for each chip.
std::string board_chip_image(const SlotPositions& layout, int chip);

// The board's folder, by name: the chip pair and these pictures.
std::map<std::string, std::string> board_files(const SlotPositions& layout,
                                               const std::set<int>& pictures);

// Console texts of the rewrite.
std::string found_picture(int k);
std::string dialogue_header(int n);
std::string group_line(int x, const std::string& typed, std::uint16_t word);
std::string full_dialogue(int n, const Palette& palette);
std::string summary(const SlotPositions& layout, int j);

// What differs between two snapshots, entry by entry ("added NAME",
// "removed NAME", "changed NAME"), one a line; empty when they are equal.
std::string snapshot_differences(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after);

}  // namespace velk::test

#endif  // VELK_TESTS_SUPPORT_BOARD_FILES_H_
