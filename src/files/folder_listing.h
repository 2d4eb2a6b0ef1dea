// SPDX-License-Identifier: GPL-3.0-or-later
// The names in the current folder, read at the first look and kept: for
// the start of a run, which looks for several names in other letter case
// within moments of each other, and should not read a big folder for each.
#ifndef VELK_FILES_FOLDER_LISTING_H_
#define VELK_FILES_FOLDER_LISTING_H_

#include <optional>
#include <string>
#include <vector>

#include "files/disk_interface.h"

namespace velk {

class FolderListing {
 public:
  // Every entry of the current folder on `disk` but "." and "..", as the
  // first call found them (one disk for the listing's life); none when the
  // folder cannot be read.
  const std::vector<std::string>& entries(DiskInterface& disk) {
    if (!entries_) entries_ = disk.folder_entries({});
    return *entries_;
  }

 private:
  std::optional<std::vector<std::string>> entries_;
};

}  // namespace velk

#endif  // VELK_FILES_FOLDER_LISTING_H_
