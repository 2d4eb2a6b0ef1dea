// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the chip pair in the current directory.
#ifndef VELK_INTAKE_CHIP_PAIR_DETECTION_H_
#define VELK_INTAKE_CHIP_PAIR_DETECTION_H_

#include "base/run.h"
#include "console/console_interface.h"
#include "files/disk_interface.h"
#include "text/run_texts.h"  // help_text

namespace velk {

// Finds which board variant's chip pair lies in the current directory of
// `disk` (the AT29C010 pair is tried first; the DS1 chip image alone
// decides), checks that both chip images have exactly the variant's length,
// announces them on the console,
// and sets the variant flag d (and count). Returns with in1 and in2 open on
// the DS1 and DS2 chip images; on any failure it stops the run. Without any
// DS1 chip image it prints the help text and stops. A chip image under its
// name in other letter case is sought in `folder`, read at the first need.
void detect_chip_pair(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                      DiskInterface& disk, FolderListing& folder);

}  // namespace velk

#endif  // VELK_INTAKE_CHIP_PAIR_DETECTION_H_
