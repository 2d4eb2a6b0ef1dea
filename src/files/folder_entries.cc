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

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const char* name = found.cFileName;
    if (!is_dot_or_dot_dot(name)) names.emplace_back(name);
  } while (FindNextFileA(search, &found) != 0);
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
