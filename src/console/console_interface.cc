// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_interface.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "text/code_page.h"

namespace velk {

void ConsoleInterface::printf(const char* fmt, ...) {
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

void ConsoleInterface::put_code(unsigned char code) {
  if (code < 0x80) {  // ASCII is the same in both: the keys the dialogue echoes
    const char ascii = static_cast<char>(code);
    print(std::string_view(&ascii, 1));
    return;
  }
  std::string utf8;
  code_page::append_utf8(utf8, code_page::cp866_to_unicode(code));
  print(utf8);
}

}  // namespace velk
