// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_file.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "file_names.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/picture_format.h"
#include "firmware_source.h"
#include "palette_file.h"
#include "text/code_page.h"

namespace velk::img {
namespace {

namespace fs = std::filesystem;

// The file of that name in the folder, as velk3ris finds it: by the exact
// name, or else by a name that differs only in letter case.
std::optional<fs::path> find(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return folder / name;
  const auto entries = fs::directory_iterator(folder, ec);
  const auto found = std::find_if(begin(entries), end(entries), [&](const fs::directory_entry& e) {
    return code_page::ascii_iequal(name_of(e.path().filename()), name.c_str());
  });
  if (found == end(entries)) return std::nullopt;
  return found->path();
}

}  // namespace

std::optional<std::string> key_file(const std::string& folder_name, std::string* error) {
  const fs::path folder = path_of(folder_name);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    *error = folder_name + ": no such folder";
    return std::nullopt;
  }
  const BoardVariant* const boards[] = {&at29c010, &at29c512};
  const auto* found =
      std::find_if(std::begin(boards), std::end(boards),
                   [&](const BoardVariant* v) { return find(folder, v->ds1_source).has_value(); });
  const BoardVariant* board = found != std::end(boards) ? *found : nullptr;
  if (board == nullptr) {
    *error = folder_name + ": no chip pair (G010DS1.bin or G512DS1.bin) for velk3ris to read";
    return std::nullopt;
  }
  std::string keys;
  for (int k = 1; k <= board->pictures; ++k) {
    const std::string stem = "ris" + std::to_string(k);
    const auto picture = find(folder, stem + ".bin");
    if (!picture) continue;
    const auto length = fs::file_size(*picture, ec);
    if (ec || length != picture_file_length) {
      *error = name_of(*picture) + ": " + std::to_string(ec ? 0 : length) +
               " bytes; a picture file is " + std::to_string(picture_file_length);
      return std::nullopt;
    }
    const auto palette_path = find(folder, stem + ".palette");
    if (!palette_path) {
      *error = name_of(folder / (stem + ".palette")) + ": no such file, for " + name_of(*picture);
      return std::nullopt;
    }
    const auto text = read_file(name_of(*palette_path), error);
    if (!text) return std::nullopt;
    const auto palette = parse_palette(*text, error);
    if (!palette) {
      *error = name_of(*palette_path) + ": not a palette file: " + *error;
      return std::nullopt;
    }
    // The answer Yes comes first, where the question is asked.
    if (k == 1) keys += "y";
    keys += format_palette(*palette);
  }
  if (keys.empty()) {
    *error = folder_name + ": no picture file (ris1.bin to ris" + std::to_string(board->pictures) +
             ".bin) for the " + board->chips + " board";
    return std::nullopt;
  }
  return keys;
}

}  // namespace velk::img
