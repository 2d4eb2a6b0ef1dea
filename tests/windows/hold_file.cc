// SPDX-License-Identifier: GPL-3.0-or-later
// hold_file: holds a file open the way many Windows programs do (an editor,
// a flash programmer's software, a virus scanner), so that the tests can
// see what velk3ris.exe does with a file it may not move or replace.
//
//   hold_file.exe PATH SECONDS
//
// Opens PATH for reading, sharing reading and writing but not deletion
// (which a rename needs), prints "held" and a line feed once it holds it,
// and lets it go after SECONDS or when its standard input ends, whichever
// comes first. Exit status 2 when the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: hold_file.exe PATH SECONDS\n", stderr);
    return 2;
  }
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open: error %lu\n", GetLastError());
    return 2;
  }
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  const DWORD seconds = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  // Waits on standard input too, so that the test can end the hold at once.
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const ULONGLONG end = GetTickCount64() + 1000ULL * seconds;
  while (GetTickCount64() < end) {
    DWORD available = 0;
    if (input != nullptr && input != INVALID_HANDLE_VALUE &&
        !PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) &&
        GetLastError() == ERROR_BROKEN_PIPE) {
      break;
    }
    Sleep(50);
  }
  CloseHandle(file);
  return 0;
}
