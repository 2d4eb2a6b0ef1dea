// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/chip_pair_detection.h"

#include "base/file_stops.h"
#include "console/console.h"
#include "firmware/chip_pair_layout.h"

namespace velk {

namespace {

// Checks the length of the chip image just opened and announces it.
void check_chip_image(StreamSlots& slots, RunState& run, const InputFile& file, const char* name,
                      const BoardVariant& variant) {
  const std::uint64_t length = file.length();
  if (length != variant.chip_image_length) {
    stop_wrong_length(slots, name, length, variant.chip_image_length);
  }
  run.count = static_cast<std::uint32_t>(length);
}

void announce(const char* name, std::uint32_t length) { console::print(found_line(name, length)); }

// The road of one variant, once its DS1 chip image is open in in1.
void check_chip_pair(StreamSlots& slots, RunState& run, const BoardVariant& variant,
                     FolderListing& folder) {
  check_chip_image(slots, run, slots.in1, variant.ds1_source, variant);
  console::print(board_line(variant.chips));
  announce(variant.ds1_source, run.count);

  if (!slots.in2.open(variant.ds2_source, folder)) stop_cannot_open(slots, variant.ds2_source);
  check_chip_image(slots, run, slots.in2, variant.ds2_source, variant);
  announce(variant.ds2_source, run.count);
}

}  // namespace

void detect_chip_pair(StreamSlots& slots, RunState& run, FolderListing& folder) {
  if (slots.in1.open(at29c010.ds1_source, folder)) {
    check_chip_pair(slots, run, at29c010, folder);
    return;
  }
  if (slots.in1.open(at29c512.ds1_source, folder)) {
    check_chip_pair(slots, run, at29c512, folder);
    run.d = 1;
    return;
  }
  for (const char* line : help_text) console::print(line);
  fcl(slots);
}

}  // namespace velk
