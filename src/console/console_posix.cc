// Output side of the console on POSIX systems.
//
// On a terminal the screen set-up uses these ANSI (ECMA-48) sequences:
//   ESC [ 0 ; 1 ; 37 ; 44 m   reset attributes, then bold (bright) white
//                             characters on a blue background: the text
//                             attribute 31 (0x1F) of a PC text screen
//   ESC [ 2 J                 erase the whole display (in the new colours)
//   ESC [ H                   cursor to the top-left corner
// The attribute is left in force when the program ends, as the program has
// always done. When standard output is not a terminal none of them is sent.
//
// Texts are UTF-8 in the program. They go out as UTF-8, or as code page 866
// bytes when the locale's character set is CP866 (IBM866); with no locale
// set at all they go out as UTF-8 too.
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <iterator>

#include "console/code_page.h"
#include "console/console.h"
#include "console/console_platform.h"

namespace velk::console {
namespace {

bool is_cp866_name(const char* name) {
  static const char* const kNames[] = {"IBM866", "CP866", "866", "CSIBM866", "IBM-866"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [name](const char* known) { return code_page::ascii_iequal(name, known); });
}

Charset charset_from_locale() {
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
}

void write_utf8(std::string_view text) {
  if (charset() == Charset::cp866) {
    write_bytes(code_page::utf8_to_cp866(text));
  } else {
    write_bytes(text);
  }
}

}  // namespace velk::console
