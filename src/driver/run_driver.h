// SPDX-License-Identifier: GPL-3.0-or-later
// The run: one pass through the phases, in their fixed order.
#ifndef VELK_DRIVER_RUN_DRIVER_H_
#define VELK_DRIVER_RUN_DRIVER_H_

#include "base/run.h"
#include "console/console_interface.h"
#include "files/disk_interface.h"

namespace velk {

// Runs the whole program on `run`, which must be fresh, from the banner on,
// talking on `console` and finding its files in the current folder of
// `disk`, and returns the exit status: 0 on the two normal ends (no picture
// found, pictures replaced), 1 on every stop. Whichever way it ends, the
// outputs that did not take their real names are removed and the folder's
// lock is given up. The process around the run (the standard streams, the
// stop handlers, the screen's colours) is main's.
int run_driver(Run& run, ConsoleInterface& console, DiskInterface& disk);

}  // namespace velk

#endif  // VELK_DRIVER_RUN_DRIVER_H_
