// SPDX-License-Identifier: GPL-3.0-or-later
// What a run does with the console: text out, and keys in one at a time.
// The phases are handed one. The program's own is the system console
// (system_console.h); a test hands them one that keeps the text and types
// keys it was given.
#ifndef VELK_CONSOLE_CONSOLE_INTERFACE_H_
#define VELK_CONSOLE_CONSOLE_INTERFACE_H_

#include <string_view>

namespace velk {

struct ConsoleInterface {
  virtual ~ConsoleInterface() = default;

  // Prints UTF-8 text.
  virtual void print(std::string_view text) = 0;

  // Starts a new line unless the last thing printed ended one. For the
  // messages of failures met in the middle of a line (after a progress line,
  // a prompt or the replaced-picture line).
  virtual void start_line() = 0;

  // Makes everything printed so far visible.
  virtual void flush() = 0;

  // Reads one key without echo, as console/key_input.h tells: its code in
  // code page 866, 0 to 255, or -1 when the input has ended.
  virtual int read_key() = 0;

  // Formatted output: fmt is UTF-8 text with printf conversions.
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Echoes a typed character, given as its code page 866 code.
  void put_code(unsigned char code);
};

}  // namespace velk

#endif  // VELK_CONSOLE_CONSOLE_INTERFACE_H_
