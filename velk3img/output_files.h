// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a command's output files so that none is ever left half written,
// as velk3ris writes its own (files/output_file.h): each goes to a hidden
// temporary beside its place, and only when all are complete do they take
// their names, all or none. A name that is a link is replaced, never what
// it leads to; a name that stands for a file the command has read is never
// written or removed; one run at a time writes in a folder.
#ifndef VELK3IMG_OUTPUT_FILES_H_
#define VELK3IMG_OUTPUT_FILES_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "message.h"

namespace velk::img {

// false, with *error naming the file, if any of them could not be written
// or cannot take its name; then none of them has changed. The files named
// in `removed` (where there are any) go with the same all or none.
bool write_files(const std::vector<std::pair<std::string, std::string>>& files,
                 std::optional<Message>* error, const std::vector<std::string>& removed = {});

}  // namespace velk::img

#endif  // VELK3IMG_OUTPUT_FILES_H_
