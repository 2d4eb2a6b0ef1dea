// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/picture_intake.h"

#include "console/console.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/run_texts.h"
#include "intake/file_checks.h"

namespace velk {
namespace {

struct PictureFile {
  const char* name;
  InputFile StreamSlots::*slot;
  std::uint8_t RunState::*absent;
};

constexpr PictureFile kPictures[5] = {{"ris1.bin", &StreamSlots::ris1, &RunState::a},
                                      {"ris2.bin", &StreamSlots::ris2, &RunState::b},
                                      {"ris3.bin", &StreamSlots::ris3, &RunState::c},
                                      {"ris4.bin", &StreamSlots::ris4, &RunState::e},
                                      {"ris5.bin", &StreamSlots::ris5, &RunState::f}};

}  // namespace

const char* picture_file_name(int k) { return kPictures[k - 1].name; }
bool picture_present(const RunState& run, int k) { return run.*kPictures[k - 1].absent == 0; }
InputFile& picture_stream(StreamSlots& slots, int k) { return slots.*kPictures[k - 1].slot; }

void take_pictures(StreamSlots& slots, RunState& run, FolderListing& folder) {
  const BoardVariant& variant = board_variant(run.d);
  for (int k = 1; k <= variant.pictures; ++k) {
    const PictureFile& picture = kPictures[k - 1];
    InputFile& file = slots.*picture.slot;
    run.count = 0;
    if (!file.open(picture.name, folder)) {
      run.*picture.absent = 1;
      if (variant.pictures == 1) {
        for (const PictureFile& other : kPictures) run.*other.absent = 1;
      }
      continue;
    }
    const std::uint64_t length = file.length();
    if (length != picture_file_length) {
      stop_wrong_length(slots, picture.name, length, picture_file_length);
    }
    run.count = static_cast<std::uint32_t>(length);
    console::print(found_line(picture.name, run.count));
  }
}

}  // namespace velk
