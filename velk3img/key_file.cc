// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_file.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "file_names.h"
#include "files/name_case.h"
#include "firmware/board_detection.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/picture_format.h"
#include "firmware_source.h"
#include "palette_file.h"

namespace velk::img {
namespace {

namespace fs = std::filesystem;

// The folder's entries, as velk3ris lists its folder.
std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  const fs::directory_iterator listing(folder, ec);
  std::transform(fs::begin(listing), fs::end(listing), std::back_inserter(names),
                 [](const fs::directory_entry& entry) { return name_of(entry.path().filename()); });
  return names;
}

// The file of that name in the folder, as velk3ris finds it: by the exact
// name, or else by a name that differs only in letter case.
std::optional<fs::path> find(const fs::path& folder, const std::vector<std::string>& entries,
                             const std::string& name) {
  const auto at = name_in_any_case(entries, name);
  if (!at) return std::nullopt;
  return folder / path_of(entries[*at]);
}

}  // namespace

std::optional<std::string> key_file(const std::string& folder_name, std::optional<Message>* error,
                                    std::vector<Message>* warnings) {
  const fs::path folder = path_of(folder_name);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    *error = about(folder_name, message<MessageId::no_such_folder>());
    return std::nullopt;
  }
  const std::vector<std::string> entries = entries_of(folder);
  const BoardVariant* board =
      board_in_folder([&](const char* ds1) { return find(folder, entries, ds1).has_value(); });
  if (board == nullptr) {
    *error = about(folder_name, message<MessageId::no_chip_pair>());
    return std::nullopt;
  }
  std::string keys;
  for (int k = 1; k <= board->pictures; ++k) {
    const auto picture = find(folder, entries, ris_file_name(k, ".bin"));
    if (!picture) continue;
    const auto length = fs::file_size(*picture, ec);
    if (ec || length != picture_file_length) {
      *error = about(name_of(*picture), message<MessageId::picture_file_length>(
                                            bytes_count(ec ? 0 : length), picture_file_length));
      return std::nullopt;
    }
    const std::string palette_name = ris_file_name(k, ".palette");
    const auto palette_path = find(folder, entries, palette_name);
    if (!palette_path) {
      *error = about(name_of(folder / palette_name),
                     message<MessageId::no_such_file_for>(name_of(*picture)));
      return std::nullopt;
    }
    const auto text = read_palette_file(name_of(*palette_path), error);
    if (!text) return std::nullopt;
    const auto palette = parse_palette(*text, error);
    if (!palette) {
      *error = about(name_of(*palette_path), message<MessageId::not_a_palette_file>(**error));
      return std::nullopt;
    }
    const std::vector<Message> ignored = ignored_bits(*palette);
    std::transform(ignored.begin(), ignored.end(), std::back_inserter(*warnings),
                   [&](const Message& warning) { return about(name_of(*palette_path), warning); });
    // The answer Yes comes first, where the question is asked.
    if (k == 1) keys += "y";
    keys += format_palette(*palette);
  }
  if (keys.empty()) {
    *error = about(folder_name, message<MessageId::no_picture_file>(board->pictures, board->chips));
    return std::nullopt;
  }
  return keys;
}

}  // namespace velk::img
