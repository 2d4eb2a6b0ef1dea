// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "file_names.h"
#include "text/code_page.h"

namespace velk::img {
namespace {

namespace fs = std::filesystem;

bool same_name(const std::string& a, const char* b) { return code_page::ascii_iequal(a, b); }

}  // namespace

std::optional<std::string> read_file(const std::string& path, std::string* error) {
  const fs::path file = path_of(path);
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    *error = path + ": a folder, not a file";
    return std::nullopt;
  }
  if (!fs::exists(file, ec)) {
    *error = path + ": no such file";
    return std::nullopt;
  }
  errno = 0;
  // Through open_file, which notes it as a file no output may replace.
  std::FILE* in = open_file(path, "rb");
  if (in == nullptr) {
    *error = path + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
  const bool failed = std::ferror(in) != 0;
  const int why = errno;
  (void)std::fclose(in);
  if (failed) {
    *error = path + ": cannot be read: " + std::strerror(why);
    return std::nullopt;
  }
  return bytes;
}

bool may_be_firmware(const std::string& path, std::size_t length) {
  for (const BoardVariant* v : {&at29c010, &at29c512}) {
    if (length == 2 * static_cast<std::size_t>(v->chip_image_length)) return true;
    const std::string name = name_of(path_of(path).filename());
    const char* const chips[] = {v->ds1_source, v->ds2_source, v->ds1_new, v->ds2_new};
    if (std::any_of(std::begin(chips), std::end(chips),
                    [&](const char* chip) { return same_name(name, chip); })) {
      return true;
    }
  }
  return false;
}

std::optional<Firmware> read_firmware(const std::string& path, std::string* error) {
  auto bytes = read_file(path, error);
  if (!bytes) return std::nullopt;
  Firmware firmware;
  const BoardVariant* const boards[] = {&at29c010, &at29c512};
  const auto* rom = std::find_if(std::begin(boards), std::end(boards), [&](const BoardVariant* v) {
    return bytes->size() == 2 * static_cast<std::size_t>(v->chip_image_length);
  });
  if (rom != std::end(boards)) {
    // The emulator image: DS2 byte k at offset 2k, DS1 byte k at 2k + 1.
    firmware.variant = *rom;
    for (std::size_t k = 0; k < bytes->size(); k += 2) {
      firmware.ds2 += (*bytes)[k];
      firmware.ds1 += (*bytes)[k + 1];
    }
    return firmware;
  }
  const fs::path given = path_of(path);
  const std::string name = name_of(given.filename());
  for (const BoardVariant* v : {&at29c010, &at29c512}) {
    const char* pairs[2][2] = {{v->ds1_source, v->ds2_source}, {v->ds1_new, v->ds2_new}};
    for (const auto& pair : pairs) {
      const int side = same_name(name, pair[0]) ? 0 : same_name(name, pair[1]) ? 1 : -1;
      if (side < 0) continue;
      if (bytes->size() != v->chip_image_length) {
        *error = path + ": " + std::to_string(bytes->size()) + " bytes, a chip image of the " +
                 v->chips + " board has " + std::to_string(v->chip_image_length);
        return std::nullopt;
      }
      auto partner = read_file(name_of(given.parent_path() / pair[1 - side]), error);
      if (!partner) return std::nullopt;
      if (partner->size() != v->chip_image_length) {
        *error = std::string(pair[1 - side]) + ": " + std::to_string(partner->size()) +
                 " bytes, should be " + std::to_string(v->chip_image_length);
        return std::nullopt;
      }
      firmware.variant = v;
      firmware.ds1 = side == 0 ? std::move(*bytes) : std::move(*partner);
      firmware.ds2 = side == 0 ? std::move(*partner) : std::move(*bytes);
      return firmware;
    }
  }
  *error = path + ": neither a chip image (G010DS1.bin, G512DS11.bin, ...) nor velk3.bin";
  return std::nullopt;
}

std::string picture_of(const Firmware& firmware, int k) {
  const Region& slot = firmware.variant->region(RegionKind::picture_slot, k);
  std::string picture(picture_file_length, '\0');
  for (std::uint32_t i = 0; i < slot.pairs; ++i) {
    const std::size_t at = 2 * static_cast<std::size_t>(i);
    picture[at] = firmware.ds2[slot.first_pair + i];
    picture[at + 1] = firmware.ds1[slot.first_pair + i];
  }
  return picture;
}

Palette palette_of(const Firmware& firmware, int k) {
  const Region& slot = firmware.variant->region(RegionKind::palette_slot, k);
  Palette palette{};
  for (std::uint32_t g = 0; g < slot.pairs; ++g) {
    const auto high = static_cast<unsigned char>(firmware.ds2[slot.first_pair + g]);
    const auto low = static_cast<unsigned char>(firmware.ds1[slot.first_pair + g]);
    palette[g] = static_cast<std::uint16_t>(high << 8 | low);
  }
  return palette;
}

}  // namespace velk::img
