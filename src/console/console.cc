// SPDX-License-Identifier: GPL-3.0-or-later
// Output side of the console, the part common to every platform: text, and
// knowing where the cursor stands. How text reaches the screen is each
// platform's own (console_posix.cc, console_windows.cc).
#include "console/console.h"

#include <csignal>
#include <cstdio>

#include "console/console_platform.h"

namespace velk::console {
namespace {

// Whether the last byte written ended a line; the screen starts on one.
// Read by the stop handlers too, hence its type.
volatile std::sig_atomic_t at_line_start = 1;

}  // namespace

void print(std::string_view text) {
  if (text.empty()) return;
  write_utf8(text);
  at_line_start = text.back() == '\n' ? 1 : 0;
}

bool line_open() { return at_line_start == 0; }

void start_line() {
  if (!at_line_start) print("\n");
}

void flush() { (void)std::fflush(stdout); }

}  // namespace velk::console
