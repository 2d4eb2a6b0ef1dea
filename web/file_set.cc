// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_set.h"

#include "files/name_case.h"

namespace velk::web {

const NamedFile* FileSet::find(const std::string& name) const {
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const NamedFile& file : files) names.push_back(file.name);
  const auto at = name_in_any_case(names, name);
  return at ? &files[*at] : nullptr;
}

}  // namespace velk::web
