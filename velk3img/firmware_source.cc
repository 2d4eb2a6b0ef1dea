// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware_source.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "file_names.h"
#include "files/name_case.h"
#include "firmware/board_detection.h"
#include "firmware/chip_pair_layout.h"

namespace velk::img {
namespace {

// Turns a path into a chip pair. The file's bytes are read under a length cap and taken either as
// an emulator image, which yields both chips at once, or as one chip image known by its name,
// whose partner is then read from the same folder. Both file readers get their message from
// read_input_file and put the path to it here. Errors travel through *error, to be looked at only
// when nullopt comes back.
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

// The cap follows boards(): a board with a longer emulator image raises it by itself.
std::uintmax_t longest_firmware_file() {
  std::uintmax_t longest = picture_file_length;
  for (const BoardVariant* board : boards()) {
    longest = std::max<std::uintmax_t>(longest, board->emulator_image_length());
  }
  return longest;
}

std::optional<std::string> read_firmware_file(const std::string& path,
                                              std::optional<Message>* error) {
  auto bytes = read_input_file(path, longest_firmware_file(), error, [](std::uintmax_t size) {
    return message<MessageId::firmware_file_too_long>(bytes_count(size), longest_firmware_file());
  });
  // **error holds a message here, since read_input_file sets one on each path that returns
  // nullopt.
  if (!bytes) *error = about(path, **error);
  return bytes;
}

std::optional<std::string> read_palette_file(const std::string& path,
                                             std::optional<Message>* error) {
  auto bytes = read_input_file(path, longest_palette_file, error, [](std::uintmax_t size) {
    return message<MessageId::palette_file_too_long>(bytes_count(size), longest_palette_file);
  });
  if (!bytes) *error = about(path, **error);
  return bytes;
}

// Answers without opening the file. A chip image's name is enough at any length, so read_firmware
// may still refuse the file for its length.
bool may_be_firmware(const std::string& path, std::size_t length) {
  return board_of_emulator_image(length) != nullptr || chip_image_of(path) != nullptr;
}

std::optional<ChipPair> read_firmware(const std::string& path, std::optional<Message>* error) {
  const auto bytes = read_firmware_file(path, error);
  if (!bytes) return std::nullopt;
  // Tried before the name: bytes accepted as an emulator image need no partner, whatever the file
  // is called.
  if (auto pair = chip_pair_of_emulator_image(byte_span(*bytes))) return pair;
  const ChipImageName* chip = chip_image_of(path);
  if (chip == nullptr) {
    *error = about(path, message<MessageId::not_firmware>());
    return std::nullopt;
  }
  const BoardVariant& board = *chip->board;
  if (bytes->size() != board.chip_image_length) {
    *error = about(path, message<MessageId::chip_image_length>(
                             bytes_count(bytes->size()), board.chips, board.chip_image_length));
    return std::nullopt;
  }
  const ChipImageName& other = partner_of(*chip);
  // The partner is looked for under the table's own spelling, so where names are case-sensitive it
  // must match exactly, though the given file may be in any case.
  const auto partner = read_firmware_file(name_of(path_of(path).parent_path() / other.name), error);
  if (!partner) return std::nullopt;
  if (partner->size() != board.chip_image_length) {
    *error = about(other.name, message<MessageId::partner_length>(bytes_count(partner->size()),
                                                                  board.chip_image_length));
    return std::nullopt;
  }
  // ChipPair takes the ds1 image first, so the two change places when the given file was the other
  // chip.
  Bytes given(bytes->begin(), bytes->end()), found(partner->begin(), partner->end());
  if (chip->chip == Chip::ds1) return ChipPair{&board, std::move(given), std::move(found)};
  return ChipPair{&board, std::move(found), std::move(given)};
}

}  // namespace velk::img
