// SPDX-License-Identifier: GPL-3.0-or-later
// Output side of the console on POSIX systems.
//
// On a terminal the screen set-up uses these ANSI (ECMA-48) sequences:
//   ESC [ 0 ; 1 ; 37 ; 44 m   reset attributes, then bold (bright) white
//                             characters on a blue background: the text
//                             attribute 31 (0x1F) of a PC text screen
//   ESC [ 2 J                 erase the whole display (in the new colours)
//   ESC [ H                   cursor to the top-left corner
// and, at every end of the run (a finished run, a stop, a signal), after the
// last line:
//   ESC [ 0 m                 reset every attribute to the terminal's own
//   LF                        only when the last line was left open: the
//                             cursor to the start of a line of its own
//   ESC [ J                   erase from the cursor to the end of the display,
//                             in the terminal's own colours
// so that only the program's own lines stay blue and the shell's prompt
// starts on a line of its own in its own colours. The line feed comes before
// the erase: the open line keeps every character, even one in its last
// column (where the cursor stays on that character until the next one is
// written, and an erase from there would take it away), and the line it
// scrolls in at the bottom is erased with the rest. When standard output is
// not a terminal none of them is sent.
//
// Texts are UTF-8 in the program. They go out in the locale's character set
// (nl_langinfo(CODESET)) wherever that set holds the Cyrillic letters: as
// UTF-8, as code page 866 bytes when it is CP866 (IBM866), or, for any other
// single-byte set the C library's iconv knows (KOI8-R, CP1251, ISO-8859-5,
// KOI8-U, ...), each character as its byte in that set, '?' for one the set
// lacks. The bytes of such a set are read once, at the first use, by
// converting each on its own to UTF-32: the set is taken when bytes 0-127
// are ASCII, no byte of 128-255 only begins a longer character, and the
// letters А-я (U+0410-U+044F) are all among them. Elsewhere (no locale at
// all, a set without Cyrillic such as ISO-8859-1, a multibyte set other than
// UTF-8) the texts go out as UTF-8. The keys read follow the same set
// (key_decoder.h). A locale whose name already says UTF-8, and the C
// locale, are never loaded.
#include <iconv.h>
#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/console_platform.h"
#include "text/code_page.h"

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

// Whether the locale's name alone settles that its character set is UTF-8
// (or the C locale's ASCII): the C locale, or a name whose character set
// part is UTF-8 in any spelling. Loading the locale is then left out; it
// costs as much as a tenth of a whole run.
bool plainly_utf8(std::string_view name) {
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

// The character set the console speaks, with what a single-byte set needs.
struct ConsoleSet {
  Charset charset = Charset::utf8;
  // single_byte: the character of each byte, and the characters of bytes
  // 128-255 in their order, each with its byte (the lowest, for one that
  // two bytes stand for).
  ByteChars chars{};
  std::vector<std::pair<char32_t, unsigned char>> bytes;
};

// Reads the character each byte stands for in the set iconv calls `name`.
// False when iconv does not know the set, when bytes 0-127 are not ASCII, or
// when a byte only begins a longer character (a multibyte set).
bool read_single_byte_set(const char* name, ByteChars& chars) {
  iconv_t cd = iconv_open("UTF-32LE", name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's way of saying it failed
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool single = true;
  for (unsigned b = 0; b < chars.size() && single; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[16] = {};
    char* src = &in;
    char* dst = reinterpret_cast<char*>(out);
    std::size_t src_left = 1, dst_left = sizeof out;
    const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    const bool failed = done == static_cast<std::size_t>(-1);
    if (failed && errno == EINVAL) single = false;  // the byte only begins a character
    if (!failed && sizeof out - dst_left == 4) {
      chars[b] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    } else {
      chars[b] = code_page::Utf8Decoder::replacement;  // no character, or more than one
    }
    if (b < 0x80 && chars[b] != b) single = false;
    (void)iconv(cd, nullptr, nullptr, nullptr, nullptr);  // each byte on its own
  }
  iconv_close(cd);
  return single;
}

bool holds_cyrillic(const ByteChars& chars) {
  for (char32_t letter = 0x0410; letter <= 0x044F; ++letter) {
    if (std::find(chars.begin() + 0x80, chars.end(), letter) == chars.end()) return false;
  }
  return true;
}

ConsoleSet set_from_locale() {
  ConsoleSet set;
  if (plainly_utf8(ctype_locale_name())) return set;
  if (std::setlocale(LC_CTYPE, "") == nullptr) return set;
  const char* name = nl_langinfo(CODESET);
  if (name == nullptr || *name == '\0' || code_page::ascii_iequal(name, "UTF-8")) return set;
  if (is_cp866_name(name)) {
    set.charset = Charset::cp866;
    return set;
  }
  if (!read_single_byte_set(name, set.chars) || !holds_cyrillic(set.chars)) return set;
  set.charset = Charset::single_byte;
  for (unsigned b = 0x80; b < set.chars.size(); ++b) {
    if (set.chars[b] != code_page::Utf8Decoder::replacement) {
      set.bytes.emplace_back(set.chars[b], static_cast<unsigned char>(b));
    }
  }
  std::sort(set.bytes.begin(), set.bytes.end());
  return set;
}

const ConsoleSet& console_set() {
  static const ConsoleSet kSet = set_from_locale();
  return kSet;
}

// The byte of ch in the console's single-byte set, or '?'.
char single_byte_of(char32_t ch) {
  if (ch < 0x80) return static_cast<char>(ch);
  const auto& bytes = console_set().bytes;
  const auto found =
      std::lower_bound(bytes.begin(), bytes.end(), ch,
                       [](const auto& entry, char32_t c) { return entry.first < c; });
  return found != bytes.end() && found->first == ch ? static_cast<char>(found->second) : '?';
}

std::string utf8_to_single_byte(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  code_page::Utf8Decoder decoder;
  for (const char byte : utf8) {
    char32_t chars[2];
    const int n = decoder.feed(static_cast<unsigned char>(byte), chars);
    for (int i = 0; i < n; ++i) out += single_byte_of(chars[i]);
  }
  if (decoder.reset()) out += '?';
  return out;
}

void write_bytes(std::string_view bytes) {
  // A console that cannot be written to leaves nothing to report the failure on.
  (void)std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

Charset charset() { return console_set().charset; }

const ByteChars& single_byte_chars() { return console_set().chars; }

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
  // Only write(2) here: this also runs inside a signal handler.
  static constexpr char kOpenLine[] = "\x1b[0m\n\x1b[J";
  static constexpr char kClosedLine[] = "\x1b[0m\x1b[J";
  if (line_open()) {
    (void)!::write(STDOUT_FILENO, kOpenLine, sizeof kOpenLine - 1);
  } else {
    (void)!::write(STDOUT_FILENO, kClosedLine, sizeof kClosedLine - 1);
  }
}

void write_utf8(std::string_view text) {
  switch (charset()) {
    case Charset::utf8:
      write_bytes(text);
      return;
    case Charset::cp866:
      write_bytes(code_page::utf8_to_cp866(text));
      return;
    case Charset::single_byte:
      write_bytes(utf8_to_single_byte(text));
      return;
  }
}

}  // namespace velk::console
