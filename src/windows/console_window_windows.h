// SPDX-License-Identifier: GPL-3.0-or-later
// The console window of a program started by a double-click. Explorer gives
// such a program a console window of its own, which closes the moment the
// program ends: the results, the help text or an error would flash by
// unread. So a program that finds itself alone on its console, with input
// and output on it, asks for a key before it ends. Started from cmd,
// PowerShell or a script, it shares the console with them (or has no
// console, its input or output redirected) and never waits.
#ifndef VELK_WINDOWS_CONSOLE_WINDOW_WINDOWS_H_
#define VELK_WINDOWS_CONSOLE_WINDOW_WINDOWS_H_

#include <string_view>

namespace velk::console {

// Whether this process is the only one on its console, and both standard
// input and standard output are that console.
bool alone_on_console();

// When alone_on_console(): writes `prompt` (UTF-8) on a line of its own,
// throws away keys typed before it, and waits for a key to be pressed (a
// modifier alone does not count). Otherwise does nothing.
void keep_window_until_a_key(std::string_view prompt);

// The prompt in the programs' own words.
inline constexpr std::string_view kCloseWindowPrompt = "Нажмите любую клавишу, чтобы закрыть окно.";

}  // namespace velk::console

#endif  // VELK_WINDOWS_CONSOLE_WINDOW_WINDOWS_H_
