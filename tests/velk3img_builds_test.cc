// SPDX-License-Identifier: GPL-3.0-or-later
// Both builds of velk3img, the Linux one built here and the one that
// VELK3IMG_PROGRAM names (the Windows build under Wine), give the same bytes
// for the same picture: risN.bin, risN.palette, risN.png and the report,
// over every decoder, colour profiles, shrinking on load, dithering and
// each kind of fit. Floating point is where two C libraries could part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/program_run.h"

namespace velk::test {
namespace {

// Something like a photograph: smooth gradients, a disc, fine stripes and
// a little noise, so that every colour decision matters.
Pixels photo(int width, int height) {
  Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4)};
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int grain = static_cast<int>(noise >> 28) - 8;
      const int dx = x - width * 2 / 3, dy = y - height / 2;
      const bool disc = dx * dx + dy * dy < height * height / 9;
      std::uint8_t* q = p.at(x, y);
      q[0] = static_cast<std::uint8_t>(std::clamp((disc ? 220 : x * 255 / width) + grain, 0, 255));
      q[1] = static_cast<std::uint8_t>(std::clamp((disc ? 180 : y * 255 / height) + grain, 0, 255));
      q[2] = static_cast<std::uint8_t>((x / 7 + y / 5) % 2 != 0 ? 40 + grain + 8 : 170);
      q[3] = static_cast<std::uint8_t>(x < width / 8 ? x * 255 / (width / 8) : 255);
    }
  }
  return p;
}

Pixels opaque(Pixels p) {
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

Pixels few_colours(Pixels p) {
  for (auto& v : p.rgba) v = static_cast<std::uint8_t>(v / 64 * 85);
  return p;
}

struct SameCase {
  const char* title;
  Bytes (*make)();
  std::vector<std::string> options;
};
void PrintTo(const SameCase& c, std::ostream* os) { *os << c.title; }

class BothBuilds : public ::testing::TestWithParam<SameCase> {};

TEST_P(BothBuilds, GiveTheSameBytes) {
  if (!velk3img_given()) GTEST_FAIL() << "VELK3IMG_PROGRAM names no other build to compare with";
  const SameCase& c = GetParam();
  const Bytes picture = c.make();
  std::vector<std::string> import = {"import", "picture", "-n", "2"};
  import.insert(import.end(), c.options.begin(), c.options.end());
  ScratchFolder linux_run, other_run;
  linux_run.write("picture", picture);
  other_run.write("picture", picture);
  std::vector<std::string> here = {VELK3IMG_PATH};
  here.insert(here.end(), import.begin(), import.end());
  const RunResult expected = run_command(here, linux_run.path());
  const RunResult got = run_command(velk3img_command(VELK3IMG_PATH, import), other_run.path(), {},
                                    program_speaks_cp866());
  ASSERT_EQ(expected.status, 0) << expected.error_output;
  ASSERT_EQ(got.status, 0) << got.error_output;
  EXPECT_EQ(got.output, expected.output);
  for (const char* name : {"ris2.bin", "ris2.palette", "ris2.png"}) {
    ASSERT_TRUE(other_run.exists(name)) << name;
    EXPECT_TRUE(other_run.read(name) == linux_run.read(name)) << name << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Velk3img, BothBuilds,
    ::testing::Values(
        SameCase{"PngWithTransparency", [] { return encode_png(photo(400, 300)); }, {}},
        SameCase{"PngOnABackground",
                 [] { return encode_png(photo(400, 300)); },
                 {"--background", "3060a0", "--fit", "fill"}},
        SameCase{"InterlacedPngInAdobeRgb",
                 [] {
                   return encode_png(opaque(photo(300, 300)), {0, icc_profile(kAdobeRgb)}, true);
                 },
                 {"--even-levels"}},
        // 2048 x 1536: shrunk while it is decoded, then by boxes, then resized.
        SameCase{"LargeJpegTurnedByExif",
                 [] {
                   return encode_jpeg(opaque(photo(2048, 1536)), {6, {}}, 85);
                 },
                 {}},
        SameCase{
            "ProgressiveJpegInDisplayP3",
            [] {
              return encode_jpeg(opaque(photo(640, 480)), {0, icc_profile(kDisplayP3)}, 90, true);
            },
            {"--fit", "stretch", "--column-order"}},
        SameCase{"JpegWithoutDithering",
                 [] { return encode_jpeg(opaque(photo(500, 250))); },
                 {"--no-dither"}},
        SameCase{
            "InterlacedGif", [] { return encode_gif(few_colours(photo(320, 240)), true); }, {}},
        SameCase{"LossyWebp", [] { return encode_webp(photo(640, 360), {}, false); }, {}},
        SameCase{"LosslessWebpTurnedInAProfile",
                 [] {
                   return encode_webp(photo(360, 640), {8, icc_profile(kAdobeRgb)});
                 },
                 {"--fit", "fill"}}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk::test
