// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and checking the picture files of the detected board variant.
#ifndef VELK_INTAKE_PICTURE_INTAKE_H_
#define VELK_INTAKE_PICTURE_INTAKE_H_

#include "base/run.h"
#include "console/console_interface.h"
#include "files/disk_interface.h"

namespace velk {

// Looks at ris1.bin and, on the AT29C010 board, at ris2.bin to ris5.bin
// (which board, by d) on `disk`: a file that cannot be opened is an absent
// picture (its flag a, b, c, e or f set to 1, nothing printed), a present
// one must be exactly 38400 bytes (announced on the console, or the run
// stops). On the AT29C512 board a missing ris1.bin sets all five flags.
// Present files stay open in their slots. A picture under its name in other letter case is sought
// in `folder`, the listing the intake shares with the chip pair's detection.
void take_pictures(StreamSlots& slots, RunState& run, ConsoleInterface& console,
                   DiskInterface& disk, FolderListing& folder);

}  // namespace velk

#endif  // VELK_INTAKE_PICTURE_INTAKE_H_
