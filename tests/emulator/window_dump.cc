// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_dump.h"

#include <array>
#include <bit>
#include <cstdint>

namespace velk::emulator {
namespace {

// The header's fields, each a 32-bit number, most significant byte first
// whatever the machine (xwd writes it so).
enum Field {
  // Each enumerator is the field's position in the header, so field f starts at byte 4 * f and the
  // order must not change.
  header_size,
  file_version,
  pixmap_format,
  pixmap_depth,
  pixmap_width,
  pixmap_height,
  xoffset,
  byte_order,
  bitmap_unit,
  bitmap_bit_order,
  bitmap_pad,
  bits_per_pixel,
  bytes_per_line,
  visual_class,
  red_mask,
  green_mask,
  blue_mask,
  bits_per_rgb,
  colormap_entries,
  ncolors,
  // The number of fields read, 20, which makes 80 bytes the least a file must have.
  fields
};

constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kDirectColor = 5;
constexpr std::size_t kColourEntryBytes = 12;  // an XWDColor

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast comes before widening: where char is signed, a byte from 0x80 up would otherwise set
  // all the higher bits.
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The 8-bit channel that `mask` selects from a pixel.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // The mask must not be 0, or the shift would be 32 and the division by zero; read_window_dump
  // checks this first.
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  // Scales the mask's full range to 0 to 255. Pixel 0xFA8000 with mask 0x00FF00 gives 0x80 * 255 /
  // 255 = 128.
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

std::optional<img::Image> read_window_dump(std::string_view bytes, std::string* error) {
  // big_endian does no bounds check of its own, so this has to come first.
  if (bytes.size() < 4 * fields) {
    *error = "shorter than an xwd header";
    return std::nullopt;
  }
  std::array<std::uint32_t, fields> h{};
  for (std::size_t i = 0; i < fields; ++i) h[i] = big_endian(bytes, 4 * i);
  if (h[file_version] != 7 || h[pixmap_format] != kZPixmap) {
    *error = "not an xwd file of version 7 with a Z pixmap";
    return std::nullopt;
  }
  if (h[visual_class] != kTrueColor && h[visual_class] != kDirectColor) {
    *error = "not a true-colour window";
    return std::nullopt;
  }
  const std::uint32_t pixel_bytes = h[bits_per_pixel] / 8;
  if ((pixel_bytes != 3 && pixel_bytes != 4) || h[red_mask] == 0 || h[green_mask] == 0 ||
      h[blue_mask] == 0) {
    *error = "not 24 or 32 bits a pixel with three colour masks";
    return std::nullopt;
  }
  const std::uint64_t width = h[pixmap_width], height = h[pixmap_height];
  const std::uint64_t colour_map_bytes = std::uint64_t{h[ncolors]} * kColourEntryBytes;
  // The colour map lies between header and pixels: a header of 100 bytes and two entries put the
  // first pixel at 100 + 24 = 124.
  const std::uint64_t pixels_at = h[header_size] + colour_map_bytes;
  // The sums are in 64 bits, so large header numbers cannot wrap round and pass. The limit of 4096
  // also bounds the allocation and keeps the casts to int exact.
  if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
      h[bytes_per_line] < width * pixel_bytes ||
      pixels_at + height * h[bytes_per_line] > bytes.size()) {
    *error = "the pixels do not fit the file";
    return std::nullopt;
  }
  img::Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba.resize(width * height * 4);
  const bool most_significant_first = h[byte_order] != 0;
  for (std::uint64_t y = 0; y < height; ++y) {
    for (std::uint64_t x = 0; x < width; ++x) {
      // Lines are bytes_per_line apart, which may be more than their pixels take up.
      const std::uint64_t at = pixels_at + y * h[bytes_per_line] + x * pixel_bytes;
      std::uint32_t pixel = 0;
      for (std::uint32_t i = 0; i < pixel_bytes; ++i) {
        const std::uint32_t byte = static_cast<std::uint8_t>(bytes[at + i]);
        // Either order gives the same number: 00 FA 80 00 most significant first and 00 80 FA 00
        // least significant first are both 0xFA8000.
        pixel |= most_significant_first ? byte << (8 * (pixel_bytes - 1 - i)) : byte << (8 * i);
      }
      std::uint8_t* out = &image.rgba[(y * width + x) * 4];
      out[0] = channel(pixel, h[red_mask]);
      out[1] = channel(pixel, h[green_mask]);
      out[2] = channel(pixel, h[blue_mask]);
      out[3] = 255;
    }
  }
  return image;
}

}  // namespace velk::emulator
