// Output side of the console.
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
#include "console/console.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string>

#include "console/code_page.h"

#if defined(_WIN32)
#include <io.h>
#define VELK_ISATTY(fd) _isatty(fd)
#else
#include <langinfo.h>
#include <unistd.h>
#define VELK_ISATTY(fd) isatty(fd)
#endif

namespace velk::console {
namespace {

bool is_cp866_name(const char* name) {
  static const char* const kNames[] = {"IBM866", "CP866", "866", "CSIBM866", "IBM-866"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [name](const char* known) { return code_page::ascii_iequal(name, known); });
}

Charset charset_from_locale() {
#if defined(_WIN32)
  return Charset::cp866;
#else
  if (std::setlocale(LC_CTYPE, "") == nullptr) return Charset::utf8;
  const char* name = nl_langinfo(CODESET);
  return name != nullptr && is_cp866_name(name) ? Charset::cp866 : Charset::utf8;
#endif
}

// Whether the last byte written ended a line; the screen starts on one.
bool at_line_start = true;

void write_out(std::string_view bytes) {
  if (bytes.empty()) return;
  // A console that cannot be written to leaves nothing to report the failure on.
  (void)std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  at_line_start = bytes.back() == '\n';
}

}  // namespace

Charset charset() {
  static const Charset kCharset = charset_from_locale();
  return kCharset;
}

void set_up_screen() {
  if (!VELK_ISATTY(1)) return;
  write_out("\x1b[0;1;37;44m\x1b[2J\x1b[H");
}

void print(std::string_view text) {
  if (charset() == Charset::cp866) {
    write_out(code_page::utf8_to_cp866(text));
  } else {
    write_out(text);
  }
}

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
  if (charset() == Charset::cp866 || code < 0x80) {
    const char byte = static_cast<char>(code);
    write_out(std::string_view(&byte, 1));
    return;
  }
  std::string utf8;
  code_page::append_utf8(utf8, code_page::cp866_to_unicode(code));
  write_out(utf8);
}

void start_line() {
  if (!at_line_start) write_out("\n");
}

void flush() { (void)std::fflush(stdout); }

}  // namespace velk::console
