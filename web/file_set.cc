// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_set.h"

#include <algorithm>

#include "files/name_case.h"

namespace velk::web {

const NamedFile* FileSet::find(const std::string& name) const {
  std::vector<std::string> names(files.size());
  std::transform(files.begin(), files.end(), names.begin(),
                 [](const NamedFile& file) { return file.name; });
  const auto at = name_in_any_case(names, name);
  return at ? &files[*at] : nullptr;
}

}  // namespace velk::web
