// SPDX-License-Identifier: GPL-3.0-or-later
// What each platform's console output provides to the common part.
#ifndef VELK_CONSOLE_CONSOLE_PLATFORM_H_
#define VELK_CONSOLE_CONSOLE_PLATFORM_H_

#include <string_view>

namespace velk::console {

// Puts UTF-8 text on the console (or into redirected output) in the
// platform's encoding.
void write_utf8(std::string_view text);

// Whether the last character written left a line open. Safe to read in a
// signal handler.
bool line_open();

#if !defined(_WIN32)
// The POSIX pieces the stop handler puts right, each safe in a signal
// handler: the terminal mode taken for key reads, and the screen's colours
// with the screen below the last line erased (as restore_screen() does,
// without flushing the C stream).
void restore_terminal_mode();
void put_screen_back();
#else
// What the console control handler puts right, from its own thread: the
// console's starting attribute, an open line ended, the buffer below the
// last line cleared in that attribute, and its input and output modes as
// found (as restore_screen() does, without flushing the C stream).
// Once done, nothing more is written to the console; a second call does
// nothing.
void put_console_back();
#endif

}  // namespace velk::console

#endif  // VELK_CONSOLE_CONSOLE_PLATFORM_H_
