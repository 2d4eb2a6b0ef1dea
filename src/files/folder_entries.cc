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

std::vector<std::string> current_folder_entries() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const char* name = found.cFileName;
    if (!is_dot_or_dot_dot(name)) names.emplace_back(name);
  } while (FindNextFileA(search, &found) != 0);
  FindClose(search);
  return names;
}

#else

std::vector<std::string> current_folder_entries() {
  std::vector<std::string> names;
  DIR* folder = ::opendir(".");
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const char* name = entry->d_name;
    if (!is_dot_or_dot_dot(name)) names.emplace_back(name);
  }
  ::closedir(folder);
  return names;
}

#endif

}  // namespace velk
