// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/console_window_windows.h"

#include <windows.h>

#include <string>

#include "windows/text_windows.h"

namespace velk::console {
namespace {

bool is_console(DWORD which) {
  DWORD mode = 0;
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

bool is_modifier(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
         key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

}  // namespace

bool alone_on_console() {
  DWORD processes[2] = {};
  return is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE) &&
         GetConsoleProcessList(processes, 2) == 1;
}

void keep_window_until_a_key(std::string_view prompt) {
  if (!alone_on_console()) return;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool line_open = GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X != 0;
  const std::wstring text = to_utf16(std::string(line_open ? "\n\n" : "\n") + std::string(prompt));
  // Keys typed ahead during the run must not close the window unseen, but a
  // key pressed once the prompt shows must: drop the typed-ahead ones first,
  // then ask.
  FlushConsoleInputBuffer(in);
  DWORD written = 0;
  WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  for (;;) {
    INPUT_RECORD record{};
    DWORD n = 0;
    if (!ReadConsoleInputW(in, &record, 1, &n) || n == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !is_modifier(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;
    }
  }
}

}  // namespace velk::console
