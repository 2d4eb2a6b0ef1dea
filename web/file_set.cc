// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_set.h"

#include "text/code_page.h"

namespace velk::web {

const NamedFile* FileSet::find(const std::string& name) const {
  const NamedFile* other = nullptr;
  for (const NamedFile& file : files) {
    if (file.name == name) return &file;
    if (code_page::ascii_iequal(file.name, name) && (other == nullptr || file.name < other->name)) {
      other = &file;
    }
  }
  return other;
}

}  // namespace velk::web
