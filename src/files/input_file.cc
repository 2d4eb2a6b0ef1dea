// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/folder_entries.h"
#include "text/code_page.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velk {
namespace {

#if defined(_WIN32)

int open_regular(const char* name, std::uint64_t* length) {
  const int fd = ::_open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return -1;
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    errno = EINVAL;
    return -1;
  }
  *length = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

#else

// Opens without blocking (a FIFO would otherwise wait for a writer), then
// checks what the name stands for. The descriptor may stay non-blocking:
// reads of a regular file never wait, whatever the flag says.
int open_regular(const char* name, std::uint64_t* length) {
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  *length = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

// Another entry of the current directory that equals `name` but for the
// case of ASCII letters; the first in byte order when there are several.
std::string case_variant(const char* name, FolderListing& folder) {
  const std::string* best = nullptr;
  for (const std::string& entry : folder.entries()) {
    if (entry != name && code_page::ascii_iequal(entry, name) &&
        (best == nullptr || entry < *best)) {
      best = &entry;
    }
  }
  return best == nullptr ? std::string() : *best;
}

#endif

}  // namespace

bool InputFile::open(const char* name) {
  FolderListing folder;  // read only if the exact name is missing
  return open(name, folder);
}

bool InputFile::open(const char* name, FolderListing& folder) {
  close();
  read_.clear();
  identity_ = {};
  fd_ = open_regular(name, &length_);
  path_ = name;
#if !defined(_WIN32)
  if (fd_ < 0 && errno == ENOENT) {
    const std::string other = case_variant(name, folder);
    if (!other.empty()) {
      fd_ = open_regular(other.c_str(), &length_);
      path_ = other;
    }
  }
#else
  (void)folder;  // Windows' file names do not tell letter case apart
#endif
  if (fd_ < 0) {
    path_.clear();
    return false;
  }
  identity_ = file_system::identity_of(fd_);
  return true;
}

bool InputFile::unchanged_since_read() const {
  if (read_.empty()) return true;
  InputFile now;
  if (!now.open(path_.c_str()) || !(now.identity() == identity_)) return false;
  // One byte more than was read shows a file that grew.
  std::string again(read_.size() + 1, '\0');
  const std::size_t got = now.read({reinterpret_cast<std::uint8_t*>(again.data()), again.size()});
  return got == read_.size() && again.compare(0, got, read_) == 0;
}

std::size_t InputFile::read(std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t want = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
#if defined(_WIN32)
    const int n = ::_read(fd_, bytes.data() + done, static_cast<unsigned>(want));
#else
    const ssize_t n = ::read(fd_, bytes.data() + done, want);
    if (n < 0 && errno == EINTR) continue;
#endif
    if (n <= 0) break;  // the end of the file, or a failure, which counts as the end
    done += static_cast<std::size_t>(n);
  }
  read_.append(reinterpret_cast<const char*>(bytes.data()), done);
  return done;
}

void InputFile::close() {
  if (fd_ < 0) return;
#if defined(_WIN32)
  (void)::_close(fd_);
#else
  (void)::close(fd_);
#endif
  fd_ = -1;
  length_ = 0;
}

}  // namespace velk
