// SPDX-License-Identifier: GPL-3.0-or-later
#include "driver/run_driver.h"

#include "firmware/chip_pair_layout.h"
#include "intake/chip_pair_detection.h"
#include "intake/picture_intake.h"
#include "rewrite/emulator_image.h"
#include "rewrite/rewrite_pass.h"

namespace velk {
namespace {

constexpr const char* kBanner[] = {
    "=====Программа замены рисунков в файлах для ВЕЛК-3=====\n",
    "     (velk3ris, свободная программа для генератора ВЕЛК-3, 2026 г., версия 1b)\n\n",
};

// `folder` is the listing the run started with: the chip pair and the
// pictures are looked for at once, with no question between.
void run_phases(StreamSlots& slots, RunState& run, ConsoleInterface& console, DiskInterface& disk,
                FolderListing& folder) {
  detect_chip_pair(slots, run, console, disk, folder);
  take_pictures(slots, run, console, disk, folder);
  probe_emulator_image(slots, run, console, disk);
  const bool any_picture = !(run.a && run.b && run.c && run.e && run.f);
  if (!any_picture) {
    finish_without_pictures(slots, run, console, disk);
    return;
  }
  // The pass adds 1 to j for every picture it replaces, once its palette
  // has been entered; close-all then completes the new chip images.
  const NewChipImages made = rewrite_pass(board_variant(run.d), slots, run, console, disk);
  fclq(slots, console);
  finish_with_pictures(slots, run, made, console, disk);
}

// Every output that has not taken its real name.
void discard_outputs(StreamSlots& slots) {
  slots.out1.discard();
  slots.out2.discard();
  slots.temp.discard();
}

}  // namespace

int run_driver(Run& run, ConsoleInterface& console, DiskInterface& disk) {
  // One look at the folder serves the search for names in other letter case.
  FolderListing folder;
  for (const char* line : kBanner) console.print(line);

  int status = 0;
  try {
    run_phases(run.slots, run.state, console, disk, folder);
  } catch (const RunStopped& stopped) {
    status = stopped.status;
  }
  discard_outputs(run.slots);
  run.slots.folder_lock.release();
  return status;
}

}  // namespace velk
