// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "files/stop_guard.h"

namespace velk {
namespace {

// Taken by the main thread around each change, and for good by the console
// control handler. Statically initialised, so the handler may come first.
SRWLOCK changes = SRWLOCK_INIT;

}  // namespace

StopsHeld::StopsHeld() { AcquireSRWLockExclusive(&changes); }
StopsHeld::~StopsHeld() { ReleaseSRWLockExclusive(&changes); }

void hold_changes_for_good() { AcquireSRWLockExclusive(&changes); }

}  // namespace velk
