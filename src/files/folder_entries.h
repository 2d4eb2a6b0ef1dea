// SPDX-License-Identifier: GPL-3.0-or-later
// The names in the current folder, as the file system gives them, for the
// two kinds of scan a run makes: for a file whose name differs only in
// letter case, and for temporaries left by earlier runs.
#ifndef VELK_FILES_FOLDER_ENTRIES_H_
#define VELK_FILES_FOLDER_ENTRIES_H_

#include <optional>
#include <string>
#include <vector>

namespace velk {

// Every entry of `folder` (with its separator; empty for the current
// folder) but "." and "..", in the file system's order; none when the
// folder cannot be read.
std::vector<std::string> folder_entries(const std::string& folder);
inline std::vector<std::string> current_folder_entries() { return folder_entries({}); }

// The current folder's entries, read at the first look and kept: for the
// start of a run, which sweeps old temporaries and looks for several names
// within moments of each other, and should not read a big folder for each.
class FolderListing {
 public:
  const std::vector<std::string>& entries() {
    if (!entries_) entries_ = current_folder_entries();
    return *entries_;
  }

 private:
  std::optional<std::vector<std::string>> entries_;
};

}  // namespace velk

#endif  // VELK_FILES_FOLDER_ENTRIES_H_
