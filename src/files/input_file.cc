// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/input_file.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "files/name_case.h"

namespace velk {

bool InputFile::open(const char* name, DiskInterface& disk) {
  FolderListing folder;  // read only if the exact name is missing
  return open(name, disk, folder);
}

bool InputFile::open(const char* name, DiskInterface& disk, FolderListing& folder) {
  close();
  read_.clear();
  identity_ = {};
  disk_ = &disk;
  fd_ = disk.open_regular(name, &length_);
  path_ = name;
#if !defined(_WIN32)
  if (fd_ < 0 && errno == ENOENT) {
    // Another entry of the current directory that differs only in case.
    const std::vector<std::string>& entries = folder.entries(disk);
    if (const auto other = case_variant(entries, name)) {
      fd_ = disk.open_regular(entries[*other], &length_);
      path_ = entries[*other];
    }
  }
#else
  (void)folder;  // Windows' file names do not tell letter case apart
#endif
  if (fd_ < 0) {
    path_.clear();
    return false;
  }
  identity_ = disk.identity_of(fd_);
  return true;
}

bool InputFile::unchanged_since_read() const {
  if (read_.empty()) return true;
  InputFile now;
  if (!now.open(path_.c_str(), *disk_) || !(now.identity() == identity_)) return false;
  // One byte more than was read shows a file that grew.
  std::string again(read_.size() + 1, '\0');
  const std::size_t got = now.read({reinterpret_cast<std::uint8_t*>(again.data()), again.size()});
  return got == read_.size() && again.compare(0, got, read_) == 0;
}

std::size_t InputFile::read(std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = disk_->read_some(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;  // the end of the file, or a failure, which counts as the end
    done += static_cast<std::size_t>(n);
  }
  read_.append(reinterpret_cast<const char*>(bytes.data()), done);
  return done;
}

void InputFile::close() {
  if (fd_ < 0) return;
  (void)disk_->close_file(fd_);
  fd_ = -1;
  length_ = 0;
}

}  // namespace velk
