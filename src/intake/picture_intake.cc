// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/picture_intake.h"

#include "base/file_stops.h"
#include "base/picture_files.h"
#include "firmware/chip_pair_layout.h"
#include "text/run_texts.h"

namespace velk {

void take_pictures(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                   DiskInterface& disk, FolderListing& folder) {
  const BoardVariant& variant = board_variant(run.d);
  for (int k = 1; k <= variant.pictures; ++k) {
    const PictureFile& picture = picture_file(k);
    InputFile& file = slots.*picture.slot;
    run.count = 0;
    if (!file.open(picture.name, disk, folder)) {
      run.*picture.absent = 1;
      if (variant.pictures == 1) {
        for (int other = 1; other <= 5; ++other) run.*picture_file(other).absent = 1;
      }
      continue;
    }
    const std::uint64_t length = file.length();
    if (length != picture_file_length) {
      stop_wrong_length(slots, console, picture.name, length, picture_file_length);
    }
    run.count = static_cast<std::uint32_t>(length);
    console.print(found_line(picture.name, run.count));
  }
}

}  // namespace velk
