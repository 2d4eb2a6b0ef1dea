// SPDX-License-Identifier: GPL-3.0-or-later
// Output side of the console, the part common to every platform: formatted
// text, echoes, and knowing where the cursor stands. How text reaches the
// screen is each platform's own (console_posix.cc, console_windows.cc).
#include "console/console.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/console_platform.h"
#include "text/code_page.h"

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

void printf(const char* fmt, ...) {
  char buffer[512];
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buffer) {
    print(std::string_view(buffer, static_cast<std::size_t>(n)));
    return;
  }
  std::string long_text(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, fmt);
  (void)std::vsnprintf(long_text.data(), long_text.size(), fmt, args);
  va_end(args);
  long_text.pop_back();
  print(long_text);
}

void put_code(unsigned char code) {
  if (code < 0x80) {  // ASCII is the same in both: the keys the dialogue echoes
    const char ascii = static_cast<char>(code);
    print(std::string_view(&ascii, 1));
    return;
  }
  std::string utf8;
  code_page::append_utf8(utf8, code_page::cp866_to_unicode(code));
  print(utf8);
}

void start_line() {
  if (!at_line_start) print("\n");
}

void flush() { (void)std::fflush(stdout); }

}  // namespace velk::console
