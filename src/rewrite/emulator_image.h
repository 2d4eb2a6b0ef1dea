// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator image velk3.bin and the end of the run.
//
// velk3.bin is the whole ROM in one file, for a console emulator: for every
// byte pair k, DS2 byte k at offset 2k, then DS1 byte k at offset 2k + 1.
// It has no header and is exactly twice as long as one chip image.
#ifndef VELK_REWRITE_EMULATOR_IMAGE_H_
#define VELK_REWRITE_EMULATOR_IMAGE_H_

#include <cstdint>

#include "base/run.h"
#include "console/console_interface.h"
#include "files/disk_interface.h"
#include "firmware/chip_pair.h"  // emulator_image_name
#include "firmware/chip_pair_layout.h"
#include "rewrite/new_chip_images.h"

namespace velk {

// The creation probe, before anything is asked or rewritten: makes sure
// that velk3.bin can be made on `disk` (the folder's lock is taken and its
// temporary is created; an earlier velk3.bin is left as it is until the run
// succeeds), or stops the run; then closes every stream slot and sets count
// to 0.
void probe_emulator_image(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                          DiskInterface& disk);

// The two ends of the run. Once velk3.bin is complete the run's outputs
// take their real names on `disk`, and the lines that report them follow
// on the console; both ends close with the final line.
//
// The no-picture end: advice, then velk3.bin from the source chip images,
// read again. Reads d, sets count.
void finish_without_pictures(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                             DiskInterface& disk);

// The summary end, after the pass: velk3.bin from the new chip images as
// the pass made them. Reads d and j, sets count.
void finish_with_pictures(StreamSlots& slots, RunState& run, const NewChipImages& made,
                          ConsoleInterface& console, DiskInterface& disk);

}  // namespace velk

#endif  // VELK_REWRITE_EMULATOR_IMAGE_H_
