// SPDX-License-Identifier: GPL-3.0-or-later
// The run: one pass through the phases, in their fixed order.
#ifndef VELK_DRIVER_RUN_DRIVER_H_
#define VELK_DRIVER_RUN_DRIVER_H_

#include "base/run.h"

namespace velk {

// Runs the whole program on `run`, which must be fresh, and returns the
// exit status: 0 on the two normal ends (no picture found, pictures
// replaced), 1 on every stop. Whichever way it ends, the outputs that did
// not take their real names are removed and the screen is put back.
int run_driver(Run& run);

}  // namespace velk

#endif  // VELK_DRIVER_RUN_DRIVER_H_
