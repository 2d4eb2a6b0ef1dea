// SPDX-License-Identifier: GPL-3.0-or-later
// The picture intake in this process: which picture-absent flags it sets
// for the pictures a folder holds, on each board.
#include "intake/picture_intake.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "base/picture_files.h"
#include "support/in_process.h"
#include "support/program_run.h"

namespace velk {
namespace {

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
  test::ScratchFolder folder;
  for (int k : c.pictures)
    folder.write("ris" + std::to_string(k) + ".bin", std::string(38400, 'p'));
  test::InFolder in(folder.path());
  test::CapturedOutput output;
  StreamSlots slots;
  RunState run;
  run.d = c.d;
  FolderListing listing;
  take_pictures(slots, run, listing);
  EXPECT_EQ((std::array<int, 5>{run.a, run.b, run.c, run.e, run.f}), c.absent);
  // The one-picture board looks at ris1.bin alone.
  const int looked_at = c.d == 1 ? 1 : 5;
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(picture_stream(slots, k).is_open(), k <= looked_at && c.absent[k - 1] == 0)
        << "ris" << k;
  }
  std::string expected;
  for (int k : c.pictures) {
    if (k <= looked_at && c.absent[k - 1] == 0) {
      expected += "Обнаружен файл <ris" + std::to_string(k) + ".bin> длиной 38400 байтов\n";
    }
  }
  EXPECT_EQ(output.text(), expected);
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

TEST(TakePictures, APictureOfTheWrongLengthStopsTheRun) {
  test::ScratchFolder folder;
  folder.write("ris3.bin", std::string(38399, 'p'));
  test::InFolder in(folder.path());
  test::CapturedOutput output;
  StreamSlots slots;
  RunState run;
  FolderListing listing;
  EXPECT_THROW(take_pictures(slots, run, listing), RunStopped);
  EXPECT_EQ(output.text(),
            "Неверная длина файла <ris3.bin> !\nИмеется 38399 байтов, должно быть 38400 "
            "байтов.\nРабота программы остановлена досрочно.");
  EXPECT_FALSE(slots.ris3.is_open()) << "the stop closes every slot";
}

}  // namespace
}  // namespace velk
