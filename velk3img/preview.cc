// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numeric>
#include <string_view>
#include <vector>

// stb's deflate, which stb_image_write's PNG writer uses: defined (and
// exported) with it, though its header declares it only inside the
// implementation. The buffer it returns is the caller's, to free.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace velk::img {
namespace {

Rgb colour_at(const Indices& indices, const PaletteWords& palette, int x, int y, Levels levels) {
  return word_to_rgb(palette[indices[element_index(x, y)]], levels);
}

// PNG's CRC-32 (ISO 3309) of a chunk's type and data.
std::uint32_t crc32_of(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return std::accumulate(bytes.begin(), bytes.end(), 0xFFFFFFFFU,
                         [](std::uint32_t c, char ch) {
                           return kTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (c >> 8);
                         }) ^
         0xFFFFFFFFU;
}

void append_u32(std::string* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift & 0xFF));
}

void append_chunk(std::string* png, const char* type, std::string_view data) {
  append_u32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = png->size();
  png->append(type, 4);
  png->append(data);
  append_u32(png, crc32_of(std::string_view(*png).substr(from)));
}

// A PNG file of `rows` (each its filter byte, 0, then its samples), with the
// IHDR's bit depth and colour type and, for indexed colour, the palette's
// colours: no interlace, deflated by stb.
std::string png_file(int width, int height, char bit_depth, char colour_type,
                     std::string_view colours, std::vector<unsigned char>& rows) {
  int deflated_size = 0;
  unsigned char* deflated =
      stbi_zlib_compress(rows.data(), static_cast<int>(rows.size()), &deflated_size, 8);
  if (deflated == nullptr) throw std::bad_alloc();
  const std::string idat(reinterpret_cast<const char*>(deflated),
                         static_cast<std::size_t>(deflated_size));
  std::free(deflated);  // NOLINT(cppcoreguidelines-no-malloc): stb allocates with malloc

  std::string header;
  append_u32(&header, static_cast<std::uint32_t>(width));
  append_u32(&header, static_cast<std::uint32_t>(height));
  header += std::string{bit_depth, colour_type, '\0', '\0', '\0'};
  std::string png = "\x89PNG\r\n\x1a\n";
  append_chunk(&png, "IHDR", header);
  if (!colours.empty()) append_chunk(&png, "PLTE", colours);
  append_chunk(&png, "IDAT", idat);
  append_chunk(&png, "IEND", {});
  return png;
}

}  // namespace

// The picture as it is: 4 bits an element in an indexed-colour PNG of the
// palette's 16 colours, each row unfiltered.
std::string preview_png(const Indices& indices, const PaletteWords& palette, Levels levels) {
  constexpr std::size_t kRow = 1 + screen_width / 2;  // the filter byte, two elements a byte
  std::vector<unsigned char> rows(kRow * screen_height, 0);
  for (int y = 0; y < screen_height; ++y) {
    unsigned char* row = &rows[static_cast<std::size_t>(y) * kRow + 1];
    for (int x = 0; x < screen_width; x += 2) {
      row[x / 2] = static_cast<unsigned char>(indices[element_index(x, y)] << 4 |
                                              indices[element_index(x + 1, y)]);
    }
  }
  std::string colours;
  for (const std::uint16_t word : palette) {
    const Rgb c = word_to_rgb(word, levels);
    colours += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  }
  return png_file(screen_width, screen_height, '\x04', '\x03', colours, rows);
}

// 8 bits a channel, RGB, each row unfiltered.
std::string truecolour_png(int width, int height, const std::vector<std::uint8_t>& rgb) {
  const std::size_t row_size = 1 + static_cast<std::size_t>(width) * 3;
  std::vector<unsigned char> rows(row_size * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::copy_n(
        rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width * 3),
        static_cast<std::size_t>(width) * 3,
        rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row_size + 1));
  }
  return png_file(width, height, '\x08', '\x02', {}, rows);
}

std::string preview_terminal(const Indices& indices, const PaletteWords& palette, int columns,
                             Levels levels, TvShape shape) {
  columns = std::clamp(columns, 1, screen_width);
  // Two half blocks a row, each taken as square: as many as the screen's
  // shape on the set gives it for `columns` across.
  const double screen_shape = screen_width * pixel_aspect(shape) / screen_height;
  const int rows = std::max(1, static_cast<int>(std::floor(columns / screen_shape / 2 + 1e-9)));
  std::string out;
  char escape[48];
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int x = column * screen_width / columns;
      const int top = (2 * row) * screen_height / (2 * rows);
      const int bottom = (2 * row + 1) * screen_height / (2 * rows);
      const Rgb a = colour_at(indices, palette, x, top, levels);
      const Rgb b = colour_at(indices, palette, x, bottom, levels);
      (void)std::snprintf(escape, sizeof escape, "\x1b[38;2;%u;%u;%um\x1b[48;2;%u;%u;%um", a.r, a.g,
                          a.b, b.r, b.g, b.b);
      out += escape;
      out += "\u2580";
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace velk::img
