// SPDX-License-Identifier: GPL-3.0-or-later
// Key input on Windows: a console, a pipe or a file.
//
// On a console, keys are read as console input events (ReadConsoleInputW),
// in the input mode console_windows.cc takes at the start (no echo, no line
// input, no VT sequences, Ctrl-C processed by the console as a stop):
//   - a key press with a character gives the character's code page 866 code
//     (Enter is 13), once per repetition of the event's repeat count;
//   - a key press without a character gives, for the cursor, editing and
//     function keys, 0 and the PC scan code, never the 224 prefix that the C
//     runtime's _getch uses for some of them; other such keys give nothing;
//   - a key release gives nothing, except the release of Alt carrying a
//     character: that is how the console delivers Alt+numpad entry (Alt+226
//     is т) and pasted characters the keyboard layout lacks, one key each;
//   - Alt held with any other key is swallowed, whether the key has a
//     character or not (Alt+Up gives nothing), as on a terminal. AltGr, which
//     the console reports as Right Alt with Left Ctrl, and Ctrl+Alt give
//     their character (the layout's third level); without one, nothing;
//   - a character outside the Basic Multilingual Plane arrives as two events,
//     a surrogate pair, and is one key: code page 866 has no such character,
//     so it is the unmapped code. A lone surrogate is one unmapped key too.
//
// Redirected input is read as bytes, every character one key, nothing
// interpreted (a line feed is the ordinary code 10, the end of the input
// ends the keys). A file that starts with a byte-order mark says its own
// encoding: EF BB BF is UTF-8 and is skipped, FF FE is UTF-16 little-endian
// (what Windows PowerShell 5.1's > writes) and is skipped too. Without a
// mark, the input is UTF-8 when it is UTF-8 and holds a character that is
// not ASCII (many editors, Git, Linux tools and PowerShell's utf8NoBOM write
// it so), otherwise it is in the console's input code page, or code page 866
// when there is no console. A pipe may be a program still writing, so the
// keys cannot wait for the whole input: the first byte that is not ASCII
// decides, once and for all. When it starts a well-formed UTF-8 sequence (a
// lead byte C2-F4 and its continuation bytes, no overlong form, no
// surrogate, nothing past U+10FFFF) the input is UTF-8 from there on,
// otherwise the code page; the ASCII before it is the same either way. A
// sequence split between two reads waits for the rest of its bytes, and one
// the end of the input cuts short means the code page. The price of deciding
// so early: code page text whose first letters that are not ASCII happen to
// form UTF-8 (Рў in code page 1251 is D0 A2, the UTF-8 of Т) is read as
// UTF-8 from there on, though the text further on would show it is none.
// Code page 866, the program's own, is taken byte for byte; the other
// code pages through the system's conversion (MultiByteToWideChar), keeping
// a character of a double-byte code page split between two reads whole. In
// every encoding CR LF, the line end of Notepad, of echo in cmd and of
// Windows PowerShell 5.1's pipes, is one line end, the code 10, and a CR
// alone is Enter (line_ends.h); a CR at the end of one read waits for the
// next.
//
// The console's input mode is put back at the end (console_windows.cc), and
// the key events not read by then are discarded with it.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/key_input.h"
#include "console/line_ends.h"
#include "console/utf16_keys.h"
#include "text/code_page.h"

namespace velk::console {
namespace {

// PC scan codes of the keys that have no character.
unsigned char scan_code(WORD virtual_key) {
  switch (virtual_key) {
    case VK_UP:
      return 72;
    case VK_DOWN:
      return 80;
    case VK_LEFT:
      return 75;
    case VK_RIGHT:
      return 77;
    case VK_HOME:
      return 71;
    case VK_END:
      return 79;
    case VK_PRIOR:
      return 73;
    case VK_NEXT:
      return 81;
    case VK_INSERT:
      return 82;
    case VK_DELETE:
      return 83;
    case VK_F11:
      return 133;
    case VK_F12:
      return 134;
    default:
      if (virtual_key >= VK_F1 && virtual_key <= VK_F10) {
        return static_cast<unsigned char>(59 + (virtual_key - VK_F1));
      }
      return 0;
  }
}

// Redirected input's encoding, fixed by the first bytes: undecided while a
// byte-order mark may still be forming; unmarked when there is none and no
// byte so far has been other than ASCII (UTF-8 or the code page, still
// open); then code_page (UTF-8 being CP_UTF8 here) or utf16le.
enum class Encoding { undecided, unmarked, code_page, utf16le };

struct KeySource {
  HANDLE input = INVALID_HANDLE_VALUE;
  bool console = false;
  UINT code_page = 866;
  Encoding encoding = Encoding::undecided;
  std::deque<unsigned char> keys;  // codes taken, not yet read
  Utf16Keys characters;
  LineEnds line_ends;  // of redirected input
  // Redirected bytes read but not yet decoded: the start of a character
  // that the next read completes, or the first bytes while a byte-order
  // mark may still be forming.
  char held[8] = {};
  std::size_t held_size = 0;
  bool ended = false;
};

KeySource& key_source() {
  static KeySource source = [] {
    KeySource s;
    s.input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    s.console = s.input != nullptr && s.input != INVALID_HANDLE_VALUE &&
                GetConsoleMode(s.input, &mode) != 0;
    if (!s.console) {
      const UINT cp = GetConsoleCP();
      if (cp != 0) s.code_page = cp;
    }
    return s;
  }();
  return source;
}

// A character of a console key event, as codes in s.keys.
void console_unit(KeySource& s, char16_t unit) {
  unsigned char codes[2];
  const int n = s.characters.unit(unit, codes);
  s.keys.insert(s.keys.end(), codes, codes + n);
}

// A code of redirected input, through the line ends into s.keys.
void redirected_code(KeySource& s, unsigned char code) {
  unsigned char settled[2];
  const int n = s.line_ends.feed(code, settled);
  s.keys.insert(s.keys.end(), settled, settled + n);
}

void redirected_unit(KeySource& s, char16_t unit) {
  unsigned char codes[2];
  const int n = s.characters.unit(unit, codes);
  for (int i = 0; i < n; ++i) redirected_code(s, codes[i]);
}

// A console key event, as codes in s.keys.
void take_event(KeySource& s, const KEY_EVENT_RECORD& key) {
  const auto ch = static_cast<char16_t>(key.uChar.UnicodeChar);
  if (!key.bKeyDown) {
    if (key.wVirtualKeyCode == VK_MENU && ch != 0) console_unit(s, ch);
    return;
  }
  const DWORD state = key.dwControlKeyState;
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  if (alt && !(ctrl && ch != 0)) return;  // Alt and a key: swallowed
  const WORD repeat = key.wRepeatCount == 0 ? 1 : key.wRepeatCount;
  for (WORD r = 0; r < repeat; ++r) {
    if (ch != 0) {
      console_unit(s, ch);
    } else if (const unsigned char scan = scan_code(key.wVirtualKeyCode)) {
      s.keys.push_back(0);
      s.keys.push_back(scan);
    }
  }
}

// What the n bytes at p (n > 0, the first not ASCII) start when read as
// UTF-8: a well-formed character, one whose remaining bytes are still to
// come, or none.
enum class Utf8Start { character, incomplete, none };

Utf8Start utf8_start(const unsigned char* p, std::size_t n) {
  const unsigned char lead = p[0];
  std::size_t length = 0;
  // The range of the second byte: narrower after E0 and F0 (no overlong
  // forms), ED (no surrogates) and F4 (nothing past U+10FFFF).
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Utf8Start::none;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= n) return Utf8Start::incomplete;
    if (p[i] < low || p[i] > high) return Utf8Start::none;
    low = 0x80;
    high = 0xBF;
  }
  return Utf8Start::character;
}

// How many of the n bytes at p form whole characters of code page cp; the
// rest start a character that the next read completes.
std::size_t whole_characters(UINT cp, const char* p, std::size_t n) {
  if (cp == CP_UTF8) {
    // Back from the end to the last lead byte: is its sequence complete?
    std::size_t i = n;
    for (std::size_t back = 0; i > 0 && back < 4; ++back) {
      const auto b = static_cast<unsigned char>(p[--i]);
      if ((b & 0xC0) != 0x80) {
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return n - i >= need ? n : i;
      }
    }
    return n;
  }
  CPINFO info{};
  if (!GetCPInfo(cp, &info) || info.MaxCharSize != 2) return n;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t length = IsDBCSLeadByteEx(cp, static_cast<BYTE>(p[i])) ? 2 : 1;
    if (i + length > n) return i;
    i += length;
  }
  return n;
}

void decode(KeySource& s, const char* p, std::size_t n) {
  if (n == 0) return;
  if (s.encoding == Encoding::utf16le) {
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      const auto low = static_cast<unsigned char>(p[i]);
      const auto high = static_cast<unsigned char>(p[i + 1]);
      redirected_unit(s, static_cast<char16_t>(low | high << 8));
    }
    return;
  }
  if (s.code_page == 866) {
    // The program's own code page: every byte is its key, exactly.
    for (std::size_t i = 0; i < n; ++i) redirected_code(s, static_cast<unsigned char>(p[i]));
    return;
  }
  const int length = MultiByteToWideChar(s.code_page, 0, p, static_cast<int>(n), nullptr, 0);
  if (length <= 0) {
    for (std::size_t i = 0; i < n; ++i) redirected_code(s, code_page::unmapped_code);
    return;
  }
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(s.code_page, 0, p, static_cast<int>(n), wide.data(), length);
  for (const wchar_t unit : wide) redirected_unit(s, static_cast<char16_t>(unit));
}

// Takes a chunk of redirected bytes (none at the end of the input).
void take_bytes(KeySource& s, const char* p, std::size_t n, bool at_end) {
  std::string bytes(s.held, s.held_size);
  bytes.append(p, n);
  s.held_size = 0;
  if (s.encoding == Encoding::undecided) {
    static constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
    static constexpr char kUtf16Mark[] = "\xFF\xFE";
    const bool may_be_utf8_mark =
        std::memcmp(bytes.data(), kUtf8Mark, std::min<std::size_t>(bytes.size(), 3)) == 0;
    const bool may_be_utf16_mark =
        std::memcmp(bytes.data(), kUtf16Mark, std::min<std::size_t>(bytes.size(), 2)) == 0;
    if (bytes.size() >= 3 && may_be_utf8_mark) {
      s.encoding = Encoding::code_page;
      s.code_page = CP_UTF8;
      bytes.erase(0, 3);
    } else if (bytes.size() >= 2 && may_be_utf16_mark) {
      s.encoding = Encoding::utf16le;
      bytes.erase(0, 2);
    } else if (!at_end && (may_be_utf8_mark || may_be_utf16_mark)) {
      std::memcpy(s.held, bytes.data(), bytes.size());  // a mark may be forming
      s.held_size = bytes.size();
      return;
    } else {
      s.encoding = Encoding::unmarked;
    }
  }
  if (s.encoding == Encoding::unmarked) {
    const auto first = std::find_if(bytes.begin(), bytes.end(),
                                    [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    const auto ascii = static_cast<std::size_t>(first - bytes.begin());
    decode(s, bytes.data(), ascii);  // the same keys in UTF-8 and the code page
    bytes.erase(0, ascii);
    if (!bytes.empty()) {
      switch (utf8_start(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
        case Utf8Start::character:
          s.code_page = CP_UTF8;
          break;
        case Utf8Start::incomplete:
          if (!at_end) {
            std::memcpy(s.held, bytes.data(), bytes.size());  // the rest comes with the next read
            s.held_size = bytes.size();
            return;
          }
          break;  // cut short by the end: the code page
        case Utf8Start::none:
          break;
      }
      s.encoding = Encoding::code_page;
    }
  }
  std::size_t whole = bytes.size();
  if (!at_end) {
    whole = s.encoding == Encoding::utf16le
                ? bytes.size() & ~std::size_t{1}
                : whole_characters(s.code_page, bytes.data(), bytes.size());
  }
  decode(s, bytes.data(), whole);
  s.held_size = bytes.size() - whole;
  std::memcpy(s.held, bytes.data() + whole, s.held_size);
  if (at_end) {
    unsigned char code;
    if (s.characters.end(&code) != 0) redirected_code(s, code);
    if (s.encoding == Encoding::utf16le && bytes.size() % 2 != 0) {
      redirected_code(s, code_page::unmapped_code);  // half a unit at the end
    }
    if (s.line_ends.end(&code) != 0) s.keys.push_back(code);
  }
}

// Reads more redirected input; false once it has ended.
bool refill(KeySource& s) {
  char buffer[256];
  DWORD n = 0;
  if (!ReadFile(s.input, buffer, sizeof buffer, &n, nullptr) || n == 0) {
    take_bytes(s, nullptr, 0, true);
    return false;
  }
  take_bytes(s, buffer, n, false);
  return true;
}

}  // namespace

void claim_standard_streams() {}

int read_key() {
  KeySource& s = key_source();
  while (s.keys.empty()) {
    if (s.ended) return -1;
    flush();  // everything printed is visible before the program waits for input
    if (s.console) {
      INPUT_RECORD record{};
      DWORD n = 0;
      if (!ReadConsoleInputW(s.input, &record, 1, &n) || n == 0) {
        s.ended = true;
      } else if (record.EventType == KEY_EVENT) {
        take_event(s, record.Event.KeyEvent);
      }
    } else if (!refill(s)) {
      s.ended = true;
    }
  }
  const unsigned char code = s.keys.front();
  s.keys.pop_front();
  return code;
}

}  // namespace velk::console
