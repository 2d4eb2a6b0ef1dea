// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/file_system.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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

using FileStatus = struct _stat64;
bool status_of(const std::string& name, FileStatus* status) {
  return _wstat64(path_of(name).c_str(), status) == 0;
}
bool status_of(int fd, FileStatus* status) { return _fstat64(fd, status) == 0; }
int open_for_reading(const std::string& name) {
  return _wopen(path_of(name).c_str(), _O_RDONLY | _O_BINARY);
}
bool is_folder(const FileStatus& status) { return (status.st_mode & _S_IFMT) == _S_IFDIR; }
bool is_file(const FileStatus& status) { return (status.st_mode & _S_IFMT) == _S_IFREG; }
long long read_some(int fd, char* into, std::size_t length) {
  return _read(fd, into, static_cast<unsigned>(length));
}
void close_file(int fd) { (void)_close(fd); }
#else
std::filesystem::path path_of(const std::string& name) { return {name}; }

std::string name_of(const std::filesystem::path& path) { return path.string(); }

std::FILE* open_system_file(const std::string& name, const char* mode) {
  return std::fopen(name.c_str(), mode);
}

using FileStatus = struct stat;
bool status_of(const std::string& name, FileStatus* status) {
  return ::stat(name.c_str(), status) == 0;
}
bool status_of(int fd, FileStatus* status) { return ::fstat(fd, status) == 0; }
// Without waiting: a pipe without a writer opens at once (and is refused);
// a terminal does not become the command's own.
int open_for_reading(const std::string& name) {
  return ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
bool is_folder(const FileStatus& status) { return S_ISDIR(status.st_mode); }
bool is_file(const FileStatus& status) { return S_ISREG(status.st_mode); }
long long read_some(int fd, char* into, std::size_t length) { return ::read(fd, into, length); }
void close_file(int fd) { (void)::close(fd); }
#endif

// What is wrong with a file of this status, or nothing.
std::optional<Message> refusal(const FileStatus& status, std::uintmax_t longest,
                               Message (*too_long)(std::uintmax_t)) {
  if (is_folder(status)) return message<MessageId::folder_not_file>();
  if (!is_file(status)) return message<MessageId::not_a_regular_file>();
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > longest) return too_long(size);
  return std::nullopt;
}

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

std::optional<std::string> read_input_file(const std::string& name, std::uintmax_t longest,
                                           std::optional<Message>* error,
                                           Message (*too_long)(std::uintmax_t)) {
  // What the name stands for is looked at before it is opened (opening a
  // device may do something), and what was opened once more.
  FileStatus status{};
  if (!status_of(name, &status)) {
    *error = errno == ENOENT || errno == ENOTDIR
                 ? message<MessageId::no_such_file>()
                 : message<MessageId::cannot_be_read>(std::strerror(errno));
    return std::nullopt;
  }
  if ((*error = refusal(status, longest, too_long))) return std::nullopt;
  const int fd = open_for_reading(name);
  if (fd < 0) {
    *error = message<MessageId::cannot_be_read>(std::strerror(errno));
    return std::nullopt;
  }
  if (!status_of(fd, &status)) {
    *error = message<MessageId::cannot_be_read>(std::strerror(errno));
  } else {
    *error = refusal(status, longest, too_long);
  }
  if (error->has_value()) {
    close_file(fd);
    return std::nullopt;
  }
  read_list().push_back(velk::file_system::identity_of(fd));
  // At most one byte more than `longest`, however the file grows meanwhile.
  std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > longest) break;
      bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(longest + 1, got * 2 + 1)));
    }
    const long long n = read_some(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = message<MessageId::cannot_be_read>(std::strerror(errno));
      close_file(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close_file(fd);
  if (got > longest) {
    *error = too_long(got);
    return std::nullopt;
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace velk::img
