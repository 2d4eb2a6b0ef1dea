// SPDX-License-Identifier: GPL-3.0-or-later
// The rewrite pass: one walk over the chip pair that writes the new chip
// images, with every present picture and palette in its slots.
#ifndef VELK_REWRITE_REWRITE_PASS_H_
#define VELK_REWRITE_REWRITE_PASS_H_

#include "base/run.h"
#include "console/console_interface.h"
#include "files/disk_interface.h"
#include "firmware/chip_pair_layout.h"
#include "rewrite/new_chip_images.h"

namespace velk {

// Whether a key answers No to the confirmation question: N, n, and in code
// page 866 ┬ (194) and т (226). Every other key is Yes.
bool answers_no(int code);

// Opens the source chip images and the present picture files on `disk`,
// asks for confirmation on the console (when picture 1 is present),
// creates the new chip images and walks the regions of the variant in
// order: runs are copied, picture slots are filled from the picture files,
// and at each present picture's palette slot the palette dialogue takes its
// 16 words from the console's keys. Reads the picture-absent flags; adds 1
// to j for each picture replaced. Returns the new chip images as written,
// with the files open (close-all completes them on the disk); stops the run
// on the answer No, a file that cannot be opened or created, a file whose
// length changed since it was checked, or the end of the key input.
NewChipImages rewrite_pass(const BoardVariant& variant, StreamSlots& slots, RunState& run,
                           ConsoleInterface& console, DiskInterface& disk);

}  // namespace velk

#endif  // VELK_REWRITE_REWRITE_PASS_H_
