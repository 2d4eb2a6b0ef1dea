// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/chip_pair_detection.h"

#include "base/file_stops.h"
#include "firmware/board_detection.h"
#include "firmware/chip_pair_layout.h"

namespace velk {

namespace {

// Checks the length of the chip image just opened and announces it.
void check_chip_image(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                      const InputFile& file, const char* name, const BoardVariant& variant) {
  const std::uint64_t length = file.length();
  if (length != variant.chip_image_length) {
    stop_wrong_length(slots, console, name, length, variant.chip_image_length);
  }
  run.count = static_cast<std::uint32_t>(length);
}

void announce(ConsoleInterface& console, const char* name, std::uint32_t length) {
  console.print(found_line(name, length));
}

// The road of one variant, once its DS1 chip image is open in in1.
void check_chip_pair(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                     DiskInterface& disk, const BoardVariant& variant, FolderListing& folder) {
  check_chip_image(slots, run, console, slots.in1, variant.ds1_source, variant);
  console.print(board_line(variant.chips));
  announce(console, variant.ds1_source, run.count);

  if (!slots.in2.open(variant.ds2_source, disk, folder)) {
    stop_cannot_open(slots, console, variant.ds2_source);
  }
  check_chip_image(slots, run, console, slots.in2, variant.ds2_source, variant);
  announce(console, variant.ds2_source, run.count);
}

}  // namespace

void detect_chip_pair(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                      DiskInterface& disk, FolderListing& folder) {
  const BoardVariant* board =
      board_in_folder([&](const char* ds1) { return slots.in1.open(ds1, disk, folder); });
  if (board == nullptr) {
    for (const char* line : help_text) console.print(line);
    fcl(slots);
  }
  check_chip_pair(slots, run, console, disk, *board, folder);
  run.d = variant_flag(*board);
}

}  // namespace velk
