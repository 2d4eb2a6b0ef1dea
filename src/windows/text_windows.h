// SPDX-License-Identifier: GPL-3.0-or-later
// Text for Windows, as every program of the project writes it: UTF-8 inside,
// UTF-16 to the console (WriteConsoleW), and into redirected output in the
// console's output code page when that holds the Russian letters (866, 1251,
// 20866, 65001, ...), in code page 866 otherwise (437, 850, 1252, ...) or
// when there is no console.
#ifndef VELK_WINDOWS_TEXT_WINDOWS_H_
#define VELK_WINDOWS_TEXT_WINDOWS_H_

#include <string>
#include <string_view>

namespace velk::console {

std::wstring to_utf16(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

// UTF-8 text as redirected output carries it (see above).
std::string encode_for_redirection(std::string_view utf8);

}  // namespace velk::console

#endif  // VELK_WINDOWS_TEXT_WINDOWS_H_
