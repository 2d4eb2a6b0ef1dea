// SPDX-License-Identifier: GPL-3.0-or-later
// hold_file: holds a file open the way many Windows programs do (an editor,
// a flash programmer's software, a virus scanner), so that the tests can
// see what velk3ris.exe does with a file it may not move or replace.
//
//   hold_file.exe PATH SECONDS
//
// Opens PATH for reading, sharing reading and writing but not deletion
// (which a rename needs), prints "held" and a line feed once it holds it,
// and lets it go after SECONDS (or when it is killed). Exit status 2 when
// the file cannot be opened.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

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
  Sleep(1000 * static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  CloseHandle(file);
  return 0;
}
