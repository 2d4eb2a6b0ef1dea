// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/text_windows.h"

#include <windows.h>

#include "text/code_page.h"

namespace velk::console {
namespace {

// Whether code page cp can write every Russian letter.
bool holds_cyrillic(UINT cp) {
  static const wchar_t kLetters[] =
      L"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  // Leaves out the terminating zero, which is not a letter to test.
  const int length = static_cast<int>(sizeof kLetters / sizeof kLetters[0]) - 1;
  char bytes[4 * sizeof kLetters];
  BOOL defaulted = FALSE;
  // Without WC_NO_BEST_FIT_CHARS a missing letter could turn into a lookalike and leave
  // `defaulted` unset. A failed call returns 0 and counts as not holding the letters.
  const int n = WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, kLetters, length, bytes,
                                    static_cast<int>(sizeof bytes), nullptr, &defaulted);
  return n > 0 && !defaulted;
}

// The code page of redirected output: the console's when it holds Russian,
// else 866 (0 stands for 866 here, the program's own converter).
UINT redirection_code_page() {
  // Worked out at the first call and then kept, so the output of one run never changes encoding
  // midway.
  static const UINT kCodePage = [] {
    const UINT cp = GetConsoleOutputCP();
    // Must come before holds_cyrillic(): Windows rejects that flag and the `defaulted` argument
    // for UTF-8, so the test would fail there.
    if (cp == CP_UTF8) return cp;
    if (cp == 0 || cp == 866 || !holds_cyrillic(cp)) return UINT{0};
    return cp;
  }();
  return kCodePage;
}

}  // namespace

std::wstring to_utf16(std::string_view utf8) {
  std::wstring wide;
  // Windows treats a zero length as an error, so empty text returns early.
  if (utf8.empty()) return wide;
  // The first call only measures, the second fills. As the length is passed explicitly, no
  // terminating zero is counted or written.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  wide.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string to_utf8(std::wstring_view utf16) {
  std::string text;
  if (utf16.empty()) return text;
  // For CP_UTF8 both default-character arguments must be null, or the call fails.
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                    nullptr, 0, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(n));
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), n,
                      nullptr, nullptr);
  return text;
}

std::string encode_for_redirection(std::string_view utf8) {
  const UINT cp = redirection_code_page();
  if (cp == CP_UTF8) return std::string(utf8);
  if (cp == 0) return code_page::utf8_to_cp866(utf8);
  // Windows converts between code pages only by way of UTF-16; characters that the code page lacks
  // come out as "?", the same mark the 866 converter uses.
  const std::wstring wide = to_utf16(utf8);
  const int n = WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    "?", nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, "?",
                      nullptr);
  return bytes;
}

}  // namespace velk::console
