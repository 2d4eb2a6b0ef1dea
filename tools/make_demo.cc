// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the demo folder:
//   G010DS1.bin, G010DS2.bin  a chip pair of the AT29C010 board that is plainly
//                             not a firmware (it says so in its first bytes; the
//                             rest is a counting pattern holding every byte
//                             value, 0x00, 0x0D, 0x0A, 0x1A and 0xFF among them)
//   ris1.bin                  a test card: colour bars, a grey ramp and a grid
//   ris1.palette              its 16 palette words, one group of four
//                             characters a line, as the dialogue asks for them
//
//   make_demo FOLDER
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "firmware/chip_pair_layout.h"
#include "firmware/picture_format.h"

namespace {

// Palette words (firmware/palette_word.h), written as the dialogue takes
// them (small letters; the dialogue refuses capitals).
constexpr std::array<const char*, 16> kPalette = {
    "0000",                                          // 0 black
    "0eee",                                          // 1 white
    "00ee",                                          // 2 yellow
    "0ee0",                                          // 3 cyan
    "00e0",                                          // 4 green
    "0e0e",                                          // 5 magenta
    "000e",                                          // 6 red
    "0e00",                                          // 7 blue
    "0222", "0444", "0666", "0888", "0aaa", "0ccc",  // 8-13 greys
    "0008",                                          // 14 dark red
    "0080",                                          // 15 dark green
};

// The palette index of picture element (x, y) of the test card.
int test_card(int x, int y) {
  if (y < 150) {
    static constexpr int kBars[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    return kBars[x / 40];
  }
  if (y < 190) {
    static constexpr int kRamp[8] = {0, 8, 9, 10, 11, 12, 13, 1};
    return kRamp[x / 40];
  }
  const bool line = x % 16 == 0 || y % 16 == 0;
  if (line) return 1;
  return (x / 16 + y / 16) % 2 == 0 ? 14 : 15;
}

std::string picture_bytes() {
  velk::Indices indices(static_cast<std::size_t>(velk::screen_width) * velk::screen_height);
  for (int y = 0; y < velk::screen_height; ++y) {
    for (int x = 0; x < velk::screen_width; ++x) {
      indices[velk::element_index(x, y)] = static_cast<std::uint8_t>(test_card(x, y));
    }
  }
  return velk::pack_picture(indices, velk::TileOrder::rows);
}

std::string chip_image_bytes(unsigned seed, const char* label) {
  const std::string text = std::string("velk3ris demo chip image ") + label +
                           ", not a firmware: do not burn it into a chip. ";
  std::string bytes(velk::at29c010.chip_image_length, '\0');
  for (std::uint32_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = i < text.size() ? text[i] : static_cast<char>((i * 7 + seed) & 0xFF);
  }
  return bytes;
}

bool write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.string().c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fprintf(stderr, "usage: make_demo FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string palette;
  for (const char* word : kPalette) palette += std::string(word) + "\n";
  if (!write_file(folder / velk::at29c010.ds1_source, chip_image_bytes(1, "DS1")) ||
      !write_file(folder / velk::at29c010.ds2_source, chip_image_bytes(2, "DS2")) ||
      !write_file(folder / velk::ris_file_name(1, ".bin"), picture_bytes()) ||
      !write_file(folder / velk::ris_file_name(1, ".palette"), palette)) {
    (void)std::fprintf(stderr, "make_demo: cannot write into %s\n", folder.string().c_str());
    return 1;
  }
  return 0;
}
