// SPDX-License-Identifier: GPL-3.0-or-later
// Output side of the console on POSIX systems.
//
// On a terminal the screen set-up uses these ANSI (ECMA-48) sequences:
//   ESC [ 0 ; 1 ; 37 ; 44 m   reset attributes, then bold (bright) white
//                             characters on a blue background: the text
//                             attribute 31 (0x1F) of a PC text screen
//   ESC [ 2 J                 erase the whole display (in the new colours)
//   ESC [ H                   cursor to the top-left corner
// and, at every end of the run (a finished run, a stop, a signal):
//   ESC [ 0 m                 reset every attribute to the terminal's own
// followed by a line feed when the last line was left open, so the shell's
// prompt starts on a line of its own in its own colours. When standard
// output is not a terminal none of them is sent.
//
// Texts are UTF-8 in the program. They go out as UTF-8, or as code page 866
// bytes when the locale's character set is CP866 (IBM866); with no locale
// set at all they go out as UTF-8 too.
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_platform.h"
#include "firmware/code_page.h"

namespace velk::console {
namespace {

// Set once the screen has the program's colours, so that they are put back
// exactly once, whichever way the run ends.
volatile sig_atomic_t screen_set_up = 0;

bool is_cp866_name(const char* name) {
  static const char* const kNames[] = {"IBM866", "CP866", "866", "CSIBM866", "IBM-866"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [name](const char* known) { return code_page::ascii_iequal(name, known); });
}

// The name of the locale that character handling follows, as the C library
// picks it from the environment.
const char* ctype_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

// Whether the locale's name alone settles that its character set is not
// CP866: the C locale, or a name whose character set part is UTF-8 in any
// spelling. Loading the locale is then left out; it costs as much as a
// tenth of a whole run.
bool plainly_not_cp866(std::string_view name) {
  if (name == "C" || name == "POSIX") return true;
  if (name.find('/') != std::string_view::npos) return false;  // a locale file of its own
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string normal;
  for (char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      normal += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return normal == "utf8";
}

Charset charset_from_locale() {
  if (plainly_not_cp866(ctype_locale_name())) return Charset::utf8;
  if (std::setlocale(LC_CTYPE, "") == nullptr) return Charset::utf8;
  const char* name = nl_langinfo(CODESET);
  return name != nullptr && is_cp866_name(name) ? Charset::cp866 : Charset::utf8;
}

void write_bytes(std::string_view bytes) {
  // A console that cannot be written to leaves nothing to report the failure on.
  (void)std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

Charset charset() {
  static const Charset kCharset = charset_from_locale();
  return kCharset;
}

void set_up_screen() {
  if (isatty(STDOUT_FILENO) == 0) return;
  write_bytes("\x1b[0;1;37;44m\x1b[2J\x1b[H");
  screen_set_up = 1;
}

void restore_screen() {
  flush();
  put_screen_back();
}

void put_screen_back() {
  if (screen_set_up == 0) return;
  screen_set_up = 0;
  static constexpr char kReset[] = "\x1b[0m\n";
  // Only write(2) here: this also runs inside a signal handler.
  const std::size_t length = line_open() ? sizeof kReset - 1 : sizeof kReset - 2;
  (void)!::write(STDOUT_FILENO, kReset, length);
}

void write_utf8(std::string_view text) {
  if (charset() == Charset::cp866) {
    write_bytes(code_page::utf8_to_cp866(text));
  } else {
    write_bytes(text);
  }
}

}  // namespace velk::console
