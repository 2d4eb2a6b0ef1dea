// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the chip pair that a firmware file holds, with the pictures and
// palettes in it (firmware/chip_pair.h): a chip pair of either board
// (source or new chip images) or the emulator image velk3.bin.
#ifndef VELK3IMG_FIRMWARE_SOURCE_H_
#define VELK3IMG_FIRMWARE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "firmware/chip_pair.h"
#include "message.h"

namespace velk::img {

// The chip pair behind `path`: velk3.bin (by its length), or either chip
// image of a pair (by its name, in any letter case), whose partner is read
// from beside it under its own name.
std::optional<ChipPair> read_firmware(const std::string& path, std::optional<Message>* error);

// Whether a file of this name and length could be a chip image or
// velk3.bin (and so is read as one rather than as a picture file).
bool may_be_firmware(const std::string& path, std::size_t length);

// The longest file either command reads as a chip image, velk3.bin or a
// picture file (velk3.bin of the largest board), and the longest palette
// file (16 lines of four digits, each ending in CR LF).
std::uintmax_t longest_firmware_file();
inline constexpr std::uintmax_t longest_palette_file = 16 * 6;

// Reads a whole chip image, velk3.bin or picture file, or a palette file;
// nullopt with *error (naming the file) when it cannot be read, and why.
// A file longer than it can be, or one that is not a file, is refused
// before it is read (file_names.h).
std::optional<std::string> read_firmware_file(const std::string& path,
                                              std::optional<Message>* error);
std::optional<std::string> read_palette_file(const std::string& path,
                                             std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_FIRMWARE_SOURCE_H_
