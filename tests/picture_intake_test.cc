// SPDX-License-Identifier: GPL-3.0-or-later
// The picture intake in this process, on a disk in memory: which
// picture-absent flags it sets for the pictures a folder holds, on each
// board, and what it prints.
#include "intake/picture_intake.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "base/picture_files.h"
#include "support/memory_console.h"
#include "support/memory_disk.h"

namespace velk {
namespace {

using test::MemoryConsole;
using test::MemoryDisk;

struct IntakeCase {
  const char* title;
  std::uint8_t d;
  std::set<int> pictures;
  std::array<int, 5> absent;  // a, b, c, e, f
};
void PrintTo(const IntakeCase& c, std::ostream* os) { *os << c.title; }

class TakePictures : public ::testing::TestWithParam<IntakeCase> {};

TEST_P(TakePictures, SetsTheAbsentFlagsAndLeavesPresentPicturesOpen) {
  const IntakeCase& c = GetParam();
  MemoryDisk disk;
  for (int k : c.pictures) disk.write("ris" + std::to_string(k) + ".bin", std::string(38400, 'p'));
  MemoryConsole console;
  StreamSlots slots;
  RunState run;
  run.d = c.d;
  FolderListing listing;
  take_pictures(slots, run, console, disk, listing);
  EXPECT_EQ((std::array<int, 5>{run.a, run.b, run.c, run.e, run.f}), c.absent);
  // The one-picture board looks at ris1.bin alone.
  const int looked_at = c.d == 1 ? 1 : 5;
  std::size_t open = 0;
  for (int k = 1; k <= 5; ++k) {
    const bool present = k <= looked_at && c.absent[k - 1] == 0;
    EXPECT_EQ(picture_stream(slots, k).is_open(), present) << "ris" << k;
    open += present ? 1 : 0;
  }
  EXPECT_EQ(disk.open_files(), open) << "a picture not taken was left open";
  std::string expected;
  for (int k : c.pictures) {
    if (k <= looked_at && c.absent[k - 1] == 0) {
      expected += "Обнаружен файл <ris" + std::to_string(k) + ".bin> длиной 38400 байтов\n";
    }
  }
  EXPECT_EQ(console.text(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TakePictures,
    ::testing::Values(IntakeCase{"At29c010None", 0, {}, {1, 1, 1, 1, 1}},
                      IntakeCase{"At29c010Two", 0, {2, 4}, {1, 0, 1, 0, 1}},
                      IntakeCase{"At29c010All", 0, {1, 2, 3, 4, 5}, {0, 0, 0, 0, 0}},
                      IntakeCase{"At29c512Its", 1, {1, 2}, {0, 0, 0, 0, 0}},
                      // Without ris1.bin the one-picture board marks all five absent,
                      // and looks at no other picture.
                      IntakeCase{"At29c512Without", 1, {2, 3}, {1, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.title); });

// What stands under a picture's name, other than a file or a link to one,
// is an absent picture, and nothing is said of it.
TEST(TakePictures, WhatIsNoFileIsAnAbsentPicture) {
  MemoryDisk disk;
  disk.make_folder("ris1.bin");
  disk.make_unopenable("ris2.bin");
  disk.make_link("ris3.bin", "no-such-file");
  disk.write("pictures.bin", std::string(38400, 'p'));
  disk.make_link("ris4.bin", "pictures.bin");
  MemoryConsole console;
  StreamSlots slots;
  RunState run;
  FolderListing listing;
  take_pictures(slots, run, console, disk, listing);
  EXPECT_EQ((std::array<int, 5>{run.a, run.b, run.c, run.e, run.f}),
            (std::array<int, 5>{1, 1, 1, 0, 1}));
  EXPECT_EQ(console.text(), "Обнаружен файл <ris4.bin> длиной 38400 байтов\n")
      << "a link to a picture file is that file";
}

TEST(TakePictures, APictureOfTheWrongLengthStopsTheRun) {
  MemoryDisk disk;
  disk.write("ris3.bin", std::string(38399, 'p'));
  MemoryConsole console;
  StreamSlots slots;
  RunState run;
  FolderListing listing;
  EXPECT_THROW(take_pictures(slots, run, console, disk, listing), RunStopped);
  EXPECT_EQ(console.text(),
            "Неверная длина файла <ris3.bin> !\nИмеется 38399 байтов, должно быть 38400 "
            "байтов.\nРабота программы остановлена досрочно.");
  EXPECT_FALSE(slots.ris3.is_open()) << "the stop closes every slot";
  EXPECT_EQ(disk.open_files(), 0u);
}

// A picture under its name in other letter case is taken, under the name
// the folder gives it, on a file system that tells case apart.
TEST(TakePictures, APictureInOtherLetterCaseIsTaken) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows' file names do not tell letter case apart";
#endif
  MemoryDisk disk;
  disk.write("RIS2.BIN", std::string(38400, 'p'));
  disk.write("Ris2.bin", std::string(38400, 'q'));
  MemoryConsole console;
  StreamSlots slots;
  RunState run;
  FolderListing listing;
  take_pictures(slots, run, console, disk, listing);
  EXPECT_EQ(run.b, 0);
  std::array<std::uint8_t, 1> first{};
  ASSERT_EQ(slots.ris2.read(first), 1u);
  EXPECT_EQ(first[0], 'p') << "the first variant in byte order is taken";
  EXPECT_EQ(console.text(), "Обнаружен файл <ris2.bin> длиной 38400 байтов\n");
}

}  // namespace
}  // namespace velk
