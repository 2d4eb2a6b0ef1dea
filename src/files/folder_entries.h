// SPDX-License-Identifier: GPL-3.0-or-later
// The names in the current folder, as the file system gives them, for the
// two scans a run makes: a file whose name differs only in letter case, and
// temporaries left by earlier runs.
#ifndef VELK_FILES_FOLDER_ENTRIES_H_
#define VELK_FILES_FOLDER_ENTRIES_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

// The entries of the current folder (but "." and "..") that `wanted`
// accepts, in the file system's order; none when the folder cannot be read.
// Only those are kept: a folder can hold thousands of files.
std::vector<std::string> current_folder_entries(
    const std::function<bool(std::string_view)>& wanted);

}  // namespace velk

#endif  // VELK_FILES_FOLDER_ENTRIES_H_
