// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_names.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace velk::img {

#ifdef _WIN32
// The standard library takes a char string for a name in the ANSI code page
// and a char8_t one as UTF-8.
std::filesystem::path path_of(const std::string& name) {
  return {std::u8string(name.begin(), name.end())};
}

std::string name_of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

std::FILE* open_system_file(const std::string& name, const char* mode) {
  const std::string_view narrow(mode);
  return _wfopen(path_of(name).c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
}
#else
std::filesystem::path path_of(const std::string& name) { return {name}; }

std::string name_of(const std::filesystem::path& path) { return path.string(); }

std::FILE* open_system_file(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}
#endif

// A list kept for the run, as the command's own record of what it read.
std::vector<velk::FileIdentity>& read_list() {
  static std::vector<velk::FileIdentity> files;
  return files;
}

std::FILE* open_file(const std::string& name, const char* mode) {
  std::FILE* file = open_system_file(name, mode);
  if (file != nullptr && mode[0] == 'r') {
#ifdef _WIN32
    read_list().push_back(velk::file_system::identity_of(_fileno(file)));
#else
    read_list().push_back(velk::file_system::identity_of(fileno(file)));
#endif
  }
  return file;
}

const std::vector<velk::FileIdentity>& files_read() { return read_list(); }

}  // namespace velk::img
