// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/system_console.h"

#include "console/console.h"
#include "console/key_input.h"

namespace velk {

void SystemConsole::print(std::string_view text) { console::print(text); }
void SystemConsole::start_line() { console::start_line(); }
void SystemConsole::flush() { console::flush(); }
int SystemConsole::read_key() { return console::read_key(); }

}  // namespace velk
