// SPDX-License-Identifier: GPL-3.0-or-later
// Stops from outside the run on POSIX: SIGINT (Ctrl-C), SIGTERM (kill),
// SIGHUP (the terminal closed), SIGQUIT (Ctrl-\), SIGPIPE (the reader of
// the output gone), SIGXFSZ (the file size limit) and every other signal
// that ends a process by default but for the faults (files/stop_guard.h),
// whether the program runs on a terminal or on pipes.
//
// The handler does only what is safe in one: the run's cleanup (which
// unlinks its temporary files), the terminal mode put back with tcsetattr,
// the colours reset with write(2) (see console_posix.cc), then the default
// action restored and the signal raised again, so that whoever started the
// program sees it end by that signal. While one stop signal is being
// handled the others are blocked, so the cleanup runs once.
#include <signal.h>

#include "console/console_platform.h"
#include "console/stop_signals.h"
#include "files/stop_guard.h"

namespace velk::console {
namespace {

StopCleanup run_cleanup = nullptr;

extern "C" void on_stop_signal(int sig) {
  if (run_cleanup != nullptr) run_cleanup();
  restore_terminal_mode();
  put_screen_back();
  end_by_signal(sig);
}

}  // namespace

void install_stop_handlers(StopCleanup cleanup) {
  run_cleanup = cleanup;
  catch_stop_signals(on_stop_signal);
}

}  // namespace velk::console
