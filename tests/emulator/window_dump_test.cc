// SPDX-License-Identifier: GPL-3.0-or-later
// The X window dumps the emulator check grabs, read in either byte order of
// the pixels (the header is always most significant byte first).
#include "window_dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velk::emulator {
namespace {

void put32(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xFF);
}

// A 2 x 1 true-colour dump of 32 bits a pixel: (1, 2, 3) and (250, 128, 0),
// after a header with a name and two colour map entries, as xwd writes them.
std::string two_pixel_dump(bool most_significant_first) {
  const std::string name = "win\0";
  const std::uint32_t header = 100 + static_cast<std::uint32_t>(name.size());
  std::string bytes;
  for (const std::uint32_t field :
       {header,    7u, 2u,   24u, 2u, 1u, 0u,        most_significant_first ? 1u : 0u,
        32u,       0u, 32u,  32u, 8u, 4u, 0xFF0000u, 0x00FF00u,
        0x0000FFu, 8u, 256u, 2u,  2u, 1u, 0u,        0u,
        0u}) {
    put32(bytes, field);
  }
  bytes += name;
  bytes += std::string(2 * 12, '\x55');  // the colour map, not used by true colour
  for (const std::uint32_t pixel : {0x010203u, 0xFA8000u}) {
    for (int i = 0; i < 4; ++i) {
      const int shift = most_significant_first ? 24 - 8 * i : 8 * i;
      bytes += static_cast<char>(pixel >> shift & 0xFF);
    }
  }
  return bytes;
}

TEST(WindowDump, PixelsInEitherByteOrder) {
  for (const bool most_significant_first : {false, true}) {
    std::string error;
    const auto image = read_window_dump(two_pixel_dump(most_significant_first), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 250, 128, 0, 255}))
        << "most significant first: " << most_significant_first;
  }
}

TEST(WindowDump, RefusesWhatItCannotRead) {
  const std::string whole = two_pixel_dump(false);
  std::string wrong_version = whole;
  wrong_version[7] = 6;
  std::string paletted = whole;
  paletted[4 * 13 + 3] = 3;  // PseudoColor
  for (const std::string& bytes :
       {whole.substr(0, 60), whole.substr(0, whole.size() - 1), wrong_version, paletted}) {
    std::string error;
    EXPECT_FALSE(read_window_dump(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace velk::emulator
