// SPDX-License-Identifier: GPL-3.0-or-later
// All that the page made, in one zip file to download at once: each file
// under its name, deflated, dated when the zip is made (zlib's minizip,
// writing into memory).
#ifndef VELK_WEB_ZIP_ARCHIVE_H_
#define VELK_WEB_ZIP_ARCHIVE_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "file_set.h"

namespace velk::web {

// The zip file's bytes; nullopt when minizip could not write it.
std::optional<std::vector<std::uint8_t>> zip_archive(const FileSet& files);

}  // namespace velk::web

#endif  // VELK_WEB_ZIP_ARCHIVE_H_
