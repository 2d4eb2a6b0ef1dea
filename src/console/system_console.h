// SPDX-License-Identifier: GPL-3.0-or-later
// The console the program runs on: the screen, or the redirected output,
// and the keyboard, or the redirected input (console.h, key_input.h).
#ifndef VELK_CONSOLE_SYSTEM_CONSOLE_H_
#define VELK_CONSOLE_SYSTEM_CONSOLE_H_

#include "console/console_interface.h"

namespace velk {

struct SystemConsole final : ConsoleInterface {
  void print(std::string_view text) override;
  void start_line() override;
  void flush() override;
  int read_key() override;
};

}  // namespace velk

#endif  // VELK_CONSOLE_SYSTEM_CONSOLE_H_
