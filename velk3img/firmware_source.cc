// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "file_names.h"
#include "files/name_case.h"
#include "firmware/board_detection.h"

namespace velk::img {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> byte_span(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The chip image a file is by its name, in any letter case as velk3ris
// takes a name; nullptr when it is none.
const ChipImageName* chip_image_of(const std::string& path) {
  const auto known = chip_image_names();
  std::vector<std::string> names(known.size());
  std::transform(known.begin(), known.end(), names.begin(),
                 [](const ChipImageName& chip) { return std::string(chip.name); });
  const auto at = name_in_any_case(names, name_of(path_of(path).filename()));
  return at ? &known[*at] : nullptr;
}

}  // namespace

std::optional<std::string> read_file(const std::string& path, std::optional<Message>* error) {
  const fs::path file = path_of(path);
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    *error = about(path, message<MessageId::folder_not_file>());
    return std::nullopt;
  }
  if (!fs::exists(file, ec)) {
    *error = about(path, message<MessageId::no_such_file>());
    return std::nullopt;
  }
  errno = 0;
  // Through open_file, which notes it as a file no output may replace.
  std::FILE* in = open_file(path, "rb");
  if (in == nullptr) {
    *error = about(path, message<MessageId::cannot_be_read>(std::strerror(errno)));
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
  const bool failed = std::ferror(in) != 0;
  const int why = errno;
  (void)std::fclose(in);
  if (failed) {
    *error = about(path, message<MessageId::cannot_be_read>(std::strerror(why)));
    return std::nullopt;
  }
  return bytes;
}

bool may_be_firmware(const std::string& path, std::size_t length) {
  return board_of_emulator_image(length) != nullptr || chip_image_of(path) != nullptr;
}

std::optional<ChipPair> read_firmware(const std::string& path, std::optional<Message>* error) {
  const auto bytes = read_file(path, error);
  if (!bytes) return std::nullopt;
  if (auto pair = chip_pair_of_emulator_image(byte_span(*bytes))) return pair;
  const ChipImageName* chip = chip_image_of(path);
  if (chip == nullptr) {
    *error = about(path, message<MessageId::not_firmware>());
    return std::nullopt;
  }
  const BoardVariant& board = *chip->board;
  if (bytes->size() != board.chip_image_length) {
    *error = about(path, message<MessageId::chip_image_length>(bytes->size(), board.chips,
                                                               board.chip_image_length));
    return std::nullopt;
  }
  const ChipImageName& other = partner_of(*chip);
  const auto partner = read_file(name_of(path_of(path).parent_path() / other.name), error);
  if (!partner) return std::nullopt;
  if (partner->size() != board.chip_image_length) {
    *error = about(other.name,
                   message<MessageId::partner_length>(partner->size(), board.chip_image_length));
    return std::nullopt;
  }
  Bytes given(bytes->begin(), bytes->end()), found(partner->begin(), partner->end());
  if (chip->chip == Chip::ds1) return ChipPair{&board, std::move(given), std::move(found)};
  return ChipPair{&board, std::move(found), std::move(given)};
}

}  // namespace velk::img
