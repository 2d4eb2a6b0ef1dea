// SPDX-License-Identifier: GPL-3.0-or-later
// Output side of the console on Windows, and the console's modes.
//
// A console's modes belong to the console, not to the program: whatever ran
// before may have left them in any state. At the start (set_up_screen) the
// modes and the text attribute found are saved, and the program takes the
// modes it needs:
//   input   ENABLE_PROCESSED_INPUT on            Ctrl-C is a stop, never key 3
//           ENABLE_LINE_INPUT, ENABLE_ECHO_INPUT off   keys one at a time, no echo
//           ENABLE_VIRTUAL_TERMINAL_INPUT off    keys as key events, not as
//                                                ESC [ sequences (Delete would
//                                                give ESC [ 3 ~, and its 3 a digit)
//   output  ENABLE_PROCESSED_OUTPUT, ENABLE_WRAP_AT_EOL_OUTPUT on
//           DISABLE_NEWLINE_AUTO_RETURN off      LF goes back to the line's start
// Every other bit stays as found. At every end (restore_screen, and the
// console control handler of stop_signals_windows.cc) the starting
// attribute comes back, a line left open is ended, the rest of the screen
// buffer from the cursor on is cleared in the starting attribute, and both
// modes are put back as found. The key events still in the console's input
// then are discarded (FlushConsoleInputBuffer): text pasted on past the end
// of the dialogue would otherwise be read by the shell as a command.
//
// When standard output is a console, the screen set-up uses the console API:
//   SetConsoleTextAttribute(0x1F)       text attribute 31: bright white on blue
//   FillConsoleOutputCharacterW / FillConsoleOutputAttribute over the whole
//                                       buffer, then SetConsoleCursorPosition(0, 0)
// and text is written as UTF-16 with WriteConsoleW, so that Russian shows
// correctly whatever the console's code page is (with a TrueType font: the
// raster fonts have Cyrillic only in code pages that hold it). At the end,
// after the last line:
//   SetConsoleTextAttribute(starting attribute)
//   WriteConsoleW(LF)                   only when the last line was left open
//   FillConsoleOutputCharacterW / FillConsoleOutputAttribute from the cursor
//                                       to the end of the buffer: spaces in the
//                                       starting attribute
// so that only the program's own lines stay blue. The rest of the whole
// buffer is cleared, not only of the window, because the set-up painted the
// whole buffer: rows below the window would show blue as soon as later
// output scrolls the window down to them. The line feed comes first, as on
// a terminal (console_posix.cc), so that a row it scrolls in at the bottom
// of the buffer is cleared with the rest.
//
// When standard output is redirected (a file or a pipe), no control of any
// kind is sent and the text goes out in the console's output code page when
// that code page holds the Russian letters (866, 1251, 20866, 65001, ...),
// and in code page 866 otherwise (437, 850, 1252, ...) or when there is no
// console (text_windows.h, shared with velk3img); line ends stay a bare LF,
// the same bytes as on every other system.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/console_platform.h"
#include "windows/text_windows.h"

namespace velk::console {
namespace {

// The console as found at the start, and whether the program holds it.
// Written once by set_up_screen, before any key is read, then read by the
// main thread and by the console's control-handler thread.
struct ConsoleState {
  HANDLE input = INVALID_HANDLE_VALUE;   // a console input buffer, or invalid
  HANDLE output = INVALID_HANDLE_VALUE;  // a console screen buffer, or invalid
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  WORD attributes = 0;
  bool attributes_known = false;
};

ConsoleState console_state;
// Held while text goes to the console and while the console is put back,
// so that no text lands after the starting attribute has come back.
SRWLOCK console_lock = SRWLOCK_INIT;
// Set once the console has been put back: nothing more is written to it.
volatile LONG console_released = 0;
volatile LONG console_taken = 0;

extern "C" void put_console_back_at_exit() { put_console_back(); }

HANDLE console_handle(DWORD which, DWORD* mode) {
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, mode)
             ? h
             : INVALID_HANDLE_VALUE;
}

void take_console() {
  if (InterlockedExchange(&console_taken, 1) != 0) return;
  ConsoleState s;
  s.input = console_handle(STD_INPUT_HANDLE, &s.input_mode);
  s.output = console_handle(STD_OUTPUT_HANDLE, &s.output_mode);
  if (s.output != INVALID_HANDLE_VALUE) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(s.output, &info)) {
      s.attributes = info.wAttributes;
      s.attributes_known = true;
    }
  }
  console_state = s;
  // Every way out through exit() too, should a stop end the run there.
  (void)std::atexit(put_console_back_at_exit);
  if (s.input != INVALID_HANDLE_VALUE) {
    const DWORD off = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    SetConsoleMode(s.input, (s.input_mode | ENABLE_PROCESSED_INPUT) & ~off);
  }
  if (s.output != INVALID_HANDLE_VALUE) {
    const DWORD on = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    SetConsoleMode(s.output, (s.output_mode | on) & ~DWORD{DISABLE_NEWLINE_AUTO_RETURN});
  }
}

// The console's output handle while the program may write to it.
HANDLE output_console() {
  static const HANDLE kConsole = [] {
    DWORD mode = 0;
    return console_handle(STD_OUTPUT_HANDLE, &mode);
  }();
  return kConsole;
}

// Spaces in `attribute` from the cursor to the end of the screen buffer.
void clear_from_cursor(HANDLE h, WORD attribute) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(h, &info)) return;
  const COORD at = info.dwCursorPosition;
  const DWORD width = static_cast<DWORD>(info.dwSize.X);
  const DWORD rows_below = static_cast<DWORD>(info.dwSize.Y - at.Y - 1);
  const DWORD cells = width - static_cast<DWORD>(at.X) + width * rows_below;
  DWORD done = 0;
  FillConsoleOutputCharacterW(h, L' ', cells, at, &done);
  FillConsoleOutputAttribute(h, attribute, cells, at, &done);
}

}  // namespace

void set_up_screen() {
  // Redirected output keeps bare LF line ends, byte for byte as elsewhere.
  (void)_setmode(_fileno(stdout), _O_BINARY);
  take_console();
  const HANDLE h = output_console();
  if (h == INVALID_HANDLE_VALUE) return;
  constexpr WORD kAttribute = 0x1F;  // bright white on blue
  SetConsoleTextAttribute(h, kAttribute);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(h, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  const COORD home{0, 0};
  FillConsoleOutputCharacterW(h, L' ', cells, home, &done);
  FillConsoleOutputAttribute(h, kAttribute, cells, home, &done);
  SetConsoleCursorPosition(h, home);
}

void write_utf8(std::string_view text) {
  const HANDLE h = output_console();
  if (h != INVALID_HANDLE_VALUE) {
    const std::wstring wide = to_utf16(text);
    AcquireSRWLockExclusive(&console_lock);
    if (console_released == 0) {
      DWORD written = 0;
      WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    }
    ReleaseSRWLockExclusive(&console_lock);
    return;
  }
  const std::string bytes = encode_for_redirection(text);
  (void)std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void put_console_back() {
  AcquireSRWLockExclusive(&console_lock);
  if (InterlockedExchange(&console_released, 1) == 0 && console_taken != 0) {
    const ConsoleState& s = console_state;
    if (s.output != INVALID_HANDLE_VALUE) {
      if (s.attributes_known) SetConsoleTextAttribute(s.output, s.attributes);
      DWORD written = 0;
      if (line_open()) WriteConsoleW(s.output, L"\n", 1, &written, nullptr);
      if (s.attributes_known) clear_from_cursor(s.output, s.attributes);
      SetConsoleMode(s.output, s.output_mode);
    }
    if (s.input != INVALID_HANDLE_VALUE) {
      FlushConsoleInputBuffer(s.input);
      SetConsoleMode(s.input, s.input_mode);
    }
  }
  ReleaseSRWLockExclusive(&console_lock);
}

void restore_screen() {
  flush();
  put_console_back();
}

}  // namespace velk::console
