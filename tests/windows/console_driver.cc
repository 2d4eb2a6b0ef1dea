// SPDX-License-Identifier: GPL-3.0-or-later
// console_driver: runs a program on this process's console the way a user
// at a Windows console would meet it, for the tests of velk3ris.exe under
// Wine.
//
//   console_driver.exe SCRIPT REPORT PROGRAM
//
// SCRIPT is a text file of commands, one a line, run in order:
//   input-mode HEX        sets the console's input mode (before start: the
//   output-mode HEX       modes an earlier program left behind)
//   attribute HEX         sets the text attribute
//   input-code-page N     SetConsoleCP / SetConsoleOutputCP
//   output-code-page N
//   stdin PATH            the program's standard input is this file
//   stdout PATH           the program's standard output goes to this file
//   start                 starts PROGRAM on this console, in this folder
//   wait TEXT             waits until TEXT (UTF-8) shows in the screen buffer
//   modes                 notes the console's modes now (the program's own)
//   key DOWN VK CHAR STATE REPEAT
//                         puts one key event into the console's input with
//                         WriteConsoleInputW, as the keyboard would: DOWN 1
//                         for a press and 0 for a release, the virtual key,
//                         the UTF-16 character, the control key state and
//                         the repeat count (VK, CHAR and STATE in hex)
//   ctrl-c                GenerateConsoleCtrlEvent(CTRL_C_EVENT) to the
//                         processes of this console
//   sleep MS
//   mark                  notes the time: the report's ms-after-mark says how
//                         long after it the program ended
// After the script, the driver waits for the program to end and writes
// REPORT: key=value lines with the exit code, the console's modes, its
// attribute, the cursor's column and row, as screen=..., every row of the
// screen buffer that holds text, and as attributes=..., the attributes of
// every row of the buffer, from the top, as runs of equal attributes: each
// run the attribute in hex, "*" and the number of cells ("1f*27 2e*53"). Any failure of its own (a
// command it cannot carry out, a wait that times out) is written as error=... and makes the
// driver's exit status 2, so that a test never reads a report that does not say what happened.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
  return text;
}

// The console's handles, whatever the driver's standard handles are.
HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// Every row of the screen buffer, trailing blanks removed.
std::vector<std::wstring> screen_rows(HANDLE out) {
  std::vector<std::wstring> rows;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out, &info)) return rows;
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    DWORD read = 0;
    ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                &read);
    std::wstring text = row.substr(0, read);
    text.erase(text.find_last_not_of(L' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

// The attributes of row y as runs: "1f*27 2e*53".
std::string attribute_runs(HANDLE out, SHORT y, SHORT width) {
  std::vector<WORD> cells(static_cast<std::size_t>(width));
  DWORD read = 0;
  ReadConsoleOutputAttribute(out, cells.data(), static_cast<DWORD>(cells.size()), COORD{0, y},
                             &read);
  std::string runs;
  for (DWORD x = 0; x < read;) {
    DWORD n = 1;
    while (x + n < read && cells[x + n] == cells[x]) ++n;
    char run[32];
    std::snprintf(run, sizeof run, "%s%x*%lu", runs.empty() ? "" : " ", unsigned{cells[x]},
                  static_cast<unsigned long>(n));
    runs += run;
    x += n;
  }
  return runs;
}

bool screen_shows(HANDLE out, const std::wstring& text) {
  std::wstring all;
  for (const std::wstring& row : screen_rows(out)) all += row + L"\n";
  return all.find(text) != std::wstring::npos;
}

BOOL WINAPI stay(DWORD) { return TRUE; }  // the driver outlives the program's stops

HANDLE inheritable_file(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(widen(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct Driver {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  HANDLE child_stdin = INVALID_HANDLE_VALUE;
  HANDLE child_stdout = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION child{};
  bool started = false;
  ULONGLONG mark = 0;
  std::vector<std::string> report;
  std::string error;

  bool start(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (child_stdin != INVALID_HANDLE_VALUE || child_stdout != INVALID_HANDLE_VALUE) {
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = child_stdin != INVALID_HANDLE_VALUE ? child_stdin : in;
      startup.hStdOutput = child_stdout != INVALID_HANDLE_VALUE ? child_stdout : out;
      startup.hStdError = out;
      SetHandleInformation(in, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
      SetHandleInformation(out, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    // Under Wine a start can fail for a moment when the server is busy with
    // processes that have just ended (seen once after a long run of stopped
    // programs); a few tries, each failure's code in the report.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
      if (attempt > 0) Sleep(200U * static_cast<DWORD>(attempt));
      std::wstring command = L"\"" + program + L"\"";
      started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &child) != 0;
      if (!started) report.push_back("start-failure=" + std::to_string(GetLastError()));
    }
    return started;
  }

  bool run(const std::string& line, const std::wstring& program) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string rest;
    std::getline(words >> std::ws, rest);
    auto number = [&](int base) { return std::strtoul(rest.c_str(), nullptr, base); };
    if (command.empty() || command[0] == '#') return true;
    if (command == "input-mode") return SetConsoleMode(in, number(16)) != 0;
    if (command == "output-mode") return SetConsoleMode(out, number(16)) != 0;
    if (command == "attribute") {
      return SetConsoleTextAttribute(out, static_cast<WORD>(number(16))) != 0;
    }
    if (command == "input-code-page") return SetConsoleCP(number(10)) != 0;
    if (command == "output-code-page") return SetConsoleOutputCP(number(10)) != 0;
    if (command == "stdin") {
      child_stdin = inheritable_file(rest, false);
      return child_stdin != INVALID_HANDLE_VALUE;
    }
    if (command == "stdout") {
      child_stdout = inheritable_file(rest, true);
      return child_stdout != INVALID_HANDLE_VALUE;
    }
    if (command == "start") return start(program);
    if (command == "sleep") {
      Sleep(number(10));
      return true;
    }
    if (command == "wait") {
      const std::wstring text = widen(rest);
      for (int i = 0; i < 3000; ++i) {
        if (screen_shows(out, text)) return true;
        if (started && WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(10);
      }
      return screen_shows(out, text);
    }
    if (command == "modes") {
      DWORD input_mode = 0, output_mode = 0;
      GetConsoleMode(in, &input_mode);
      GetConsoleMode(out, &output_mode);
      report.push_back("running-input-mode=" + hex(input_mode));
      report.push_back("running-output-mode=" + hex(output_mode));
      return true;
    }
    if (command == "key") {
      unsigned down = 0, vk = 0, ch = 0, state = 0, repeat = 0;
      if (std::sscanf(rest.c_str(), "%u %x %x %x %u", &down, &vk, &ch, &state, &repeat) != 5) {
        return false;
      }
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      key.bKeyDown = down != 0;
      key.wRepeatCount = static_cast<WORD>(repeat);
      key.wVirtualKeyCode = static_cast<WORD>(vk);
      key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
      key.uChar.UnicodeChar = static_cast<WCHAR>(ch);
      key.dwControlKeyState = state;
      DWORD written = 0;
      return WriteConsoleInputW(in, &record, 1, &written) != 0 && written == 1;
    }
    if (command == "ctrl-c") return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
    if (command == "mark") {
      mark = GetTickCount64();
      return true;
    }
    return false;
  }

  void finish() {
    if (started) {
      if (!error.empty()) TerminateProcess(child.hProcess, 99);
      if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 99);
        if (error.empty()) error = "the program did not end";
      }
      if (mark != 0) report.push_back("ms-after-mark=" + std::to_string(GetTickCount64() - mark));
      DWORD code = 0;
      GetExitCodeProcess(child.hProcess, &code);
      report.push_back("exit-code=" + hex(code));
    }
    DWORD input_mode = 0, output_mode = 0;
    GetConsoleMode(in, &input_mode);
    GetConsoleMode(out, &output_mode);
    report.push_back("input-mode=" + hex(input_mode));
    report.push_back("output-mode=" + hex(output_mode));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(out, &info);
    report.push_back("attribute=" + hex(info.wAttributes));
    report.push_back("cursor-x=" + std::to_string(info.dwCursorPosition.X));
    report.push_back("cursor-y=" + std::to_string(info.dwCursorPosition.Y));
    for (const std::wstring& row : screen_rows(out)) {
      if (!row.empty()) report.push_back("screen=" + narrow(row));
    }
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
      report.push_back("attributes=" + attribute_runs(out, y, info.dwSize.X));
    }
  }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: console_driver SCRIPT REPORT PROGRAM\n");
    return 2;
  }
  SetConsoleCtrlHandler(stay, TRUE);
  Driver driver;
  // Under Wine the console of a process just started now and then is not
  // ready yet: the handles are asked for again for up to two seconds.
  DWORD console_error = 0;
  for (int tries = 0; tries < 100; ++tries) {
    if (driver.in == INVALID_HANDLE_VALUE) driver.in = open_console(L"CONIN$");
    if (driver.out == INVALID_HANDLE_VALUE) driver.out = open_console(L"CONOUT$");
    if (driver.in != INVALID_HANDLE_VALUE && driver.out != INVALID_HANDLE_VALUE) break;
    console_error = GetLastError();
    Sleep(20);
  }
  if (driver.in == INVALID_HANDLE_VALUE || driver.out == INVALID_HANDLE_VALUE) {
    driver.error = "no console (Windows error " + std::to_string(console_error) + ")";
  }
  std::ifstream script(argv[1], std::ios::binary);
  if (!script) driver.error = "cannot read the script";
  for (std::string line; driver.error.empty() && std::getline(script, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!driver.run(line, argv[3])) driver.error = "failed: " + line;
  }
  driver.finish();
  std::ofstream report(argv[2], std::ios::binary);
  for (const std::string& line : driver.report) report << line << '\n';
  if (!driver.error.empty()) report << "error=" << driver.error << '\n';
  report.flush();
  return report && driver.error.empty() ? 0 : 2;
}
