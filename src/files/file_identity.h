// SPDX-License-Identifier: GPL-3.0-or-later
// Which file a name stands for, as the file system sees it: the device and
// the file's number on it (on Windows the volume's serial number and the
// file index). Two names with the same identity are one file, whatever
// route led to it: a link, a hard link, a name in other letter case on a
// file system that does not tell case apart, the same folder mounted twice.
#ifndef VELK_FILES_FILE_IDENTITY_H_
#define VELK_FILES_FILE_IDENTITY_H_

#include <algorithm>
#include <cstdint>
#include <span>

namespace velk {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool known = false;  // false: no file, or the system would not say

  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.file == b.file;
  }
};

inline bool is_one_of(const FileIdentity& id, std::span<const FileIdentity> others) {
  return std::any_of(others.begin(), others.end(),
                     [&](const FileIdentity& other) { return id == other; });
}

}  // namespace velk

#endif  // VELK_FILES_FILE_IDENTITY_H_
