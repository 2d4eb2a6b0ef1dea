// SPDX-License-Identifier: GPL-3.0-or-later
// What every call of the page's WebAssembly that makes something returns:
// a status, a text and named parts, which the page reads part by part and
// then frees.
#ifndef VELK_WEB_RESULT_H_
#define VELK_WEB_RESULT_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_set.h"

namespace velk::web {

struct Result {
  int status = 0;    // 0 when it worked; otherwise what went wrong
  std::string text;  // what to tell the user
  std::vector<NamedFile> parts;

  void add(std::string name, std::string_view bytes) {
    parts.push_back({std::move(name), {bytes.begin(), bytes.end()}});
  }
  void add(std::string name, std::vector<std::uint8_t> bytes) {
    parts.push_back({std::move(name), std::move(bytes)});
  }
};

}  // namespace velk::web

#endif  // VELK_WEB_RESULT_H_
