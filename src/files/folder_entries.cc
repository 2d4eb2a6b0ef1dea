// SPDX-License-Identifier: GPL-3.0-or-later
// The folder is read with the system's own calls rather than
// std::filesystem, whose path conversions bring the C++ locale machinery
// into the program and lengthen every start.
#include "files/folder_entries.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace velk {
namespace {

bool is_dot_or_dot_dot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

#if defined(_WIN32)

// Names as UTF-8, as the writers take them.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  const std::string pattern = folder + "*";
  const int n = MultiByteToWideChar(CP_UTF8, 0, pattern.c_str(), -1, nullptr, 0);
  if (n <= 0) return names;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, pattern.c_str(), -1, wide.data(), n);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    char name[MAX_PATH * 4];
    if (WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name, sizeof name, nullptr, nullptr) >
            0 &&
        !is_dot_or_dot_dot(name)) {
      names.emplace_back(name);
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return names;
}

#else

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const char* name = entry->d_name;
    if (!is_dot_or_dot_dot(name)) names.emplace_back(name);
  }
  ::closedir(listing);
  return names;
}

#endif

}  // namespace velk
