// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "files/stop_guard.h"
#include "files/temporary_files.h"

namespace velk {
namespace {

// Taken by the main thread around each change, and for good by the console
// control handler. Statically initialised, so the handler may come first.
SRWLOCK changes = SRWLOCK_INIT;

}  // namespace

StopsHeld::StopsHeld() { AcquireSRWLockExclusive(&changes); }
StopsHeld::~StopsHeld() { ReleaseSRWLockExclusive(&changes); }

void hold_changes_for_good() { AcquireSRWLockExclusive(&changes); }

namespace {

// The temporaries go; then the system's own handler ends the process.
BOOL WINAPI on_control_event(DWORD) {
  remove_temporaries_on_stop();
  return FALSE;
}

}  // namespace

void remove_temporaries_on_stops() { SetConsoleCtrlHandler(on_control_event, TRUE); }

}  // namespace velk
