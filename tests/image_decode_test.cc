// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding pictures from outside: every EXIF orientation of one picture
// gives the same picture and the same import, embedded colour profiles
// come out as the colours they mean, WebP reads, and a large picture is
// shrunk while it is decoded, in linear light, never below the screen.
#include "image_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "message.h"
#include "picture_import.h"
#include "support/picture_files.h"
#include "support/stored_orientation.h"

namespace velk::test {
namespace {

using img::decode_picture;
using img::Image;
using img::ShrinkLimit;

// No shrinking: a picture is never smaller than this in both directions.
constexpr ShrinkLimit kWhole{img::max_picture_side, img::max_picture_side, true};

// 64 x 48 of flat 16 x 16 squares, all different, so that JPEG keeps them
// (each 8 x 8 block is one colour) however the picture is turned.
Pixels squares() {
  Pixels p{64, 48, std::vector<std::uint8_t>(64 * 48 * 4)};
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int k = (y / 16) * 4 + x / 16;
      std::uint8_t* q = p.at(x, y);
      q[0] = static_cast<std::uint8_t>(20 + 19 * k);
      q[1] = static_cast<std::uint8_t>(240 - 13 * k);
      q[2] = static_cast<std::uint8_t>(k % 3 * 100);
      q[3] = 255;
    }
  }
  return p;
}

// What a failure said, in English.
std::string why(const std::optional<img::Message>& error) {
  return error ? img::said(*error, img::Language::english) : "(no message)";
}

Image decoded(const Bytes& file, ShrinkLimit limit = kWhole) {
  std::optional<img::Message> error;
  auto image = decode_picture(file, limit, &error);
  if (!image) ADD_FAILURE() << why(error);
  return image ? *image : Image{};
}

int largest_difference(const Image& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 1000;
  int most = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    // A transparent pixel has no colour to keep.
    const int channels = a.rgba[i + 3] == 0 && b.rgba[i + 3] == 0 ? 0 : 4;
    for (int c = 0; c < 4; ++c) {
      if (c < channels || c == 3) most = std::max(most, std::abs(a.rgba[i + c] - b.rgba[i + c]));
    }
  }
  return most;
}

struct Format {
  const char* name;
  Bytes (*encode)(const Pixels&, const Extras&);
  int tolerance;  // how far the decoded colours may lie from the encoded ones
};
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

const Format kFormats[] = {
    {"Png", [](const Pixels& p, const Extras& e) { return encode_png(p, e); }, 0},
    {"InterlacedPng", [](const Pixels& p, const Extras& e) { return encode_png(p, e, true); }, 0},
    {"Jpeg", [](const Pixels& p, const Extras& e) { return encode_jpeg(p, e); }, 3},
    {"ProgressiveJpeg",
     [](const Pixels& p, const Extras& e) { return encode_jpeg(p, e, 100, true); }, 3},
    {"LosslessWebp", [](const Pixels& p, const Extras& e) { return encode_webp(p, e); }, 0},
};

class EveryFormat : public ::testing::TestWithParam<Format> {};

TEST_P(EveryFormat, EightOrientationsGiveTheSamePictureAndImport) {
  const Format& f = GetParam();
  const Pixels upright = squares();
  const Image plain = decoded(f.encode(upright, {}));
  EXPECT_LE(largest_difference(plain, upright), f.tolerance);
  std::optional<img::Message> error;
  const auto reference = img::import_picture(f.encode(upright, {}), {}, &error);
  ASSERT_TRUE(reference) << why(error);
  for (int o = 1; o <= 8; ++o) {
    const Bytes file = f.encode(stored_for(upright, o), {o, {}});
    const Image seen = decoded(file);
    EXPECT_EQ(seen.width, 64) << "orientation " << o;
    EXPECT_EQ(seen.upright_width, upright.width) << "orientation " << o;
    EXPECT_EQ(seen.upright_height, upright.height) << "orientation " << o;
    EXPECT_TRUE(seen.rgba == plain.rgba) << "orientation " << o;
    const auto imported = img::import_picture(file, {}, &error);
    ASSERT_TRUE(imported) << why(error);
    EXPECT_TRUE(imported->picture == reference->picture) << "orientation " << o;
    EXPECT_EQ(imported->palette, reference->palette) << "orientation " << o;
  }
}

// Saturated colours of a wide gamut, some beyond sRGB, and soft ones.
Pixels wide_gamut_colours() {
  Pixels p{64, 48, std::vector<std::uint8_t>(64 * 48 * 4)};
  const std::uint8_t colours[12][3] = {
      {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},   {0, 255, 255},   {255, 0, 255},
      {200, 60, 40}, {90, 180, 70}, {60, 90, 200}, {128, 128, 128}, {240, 220, 200}, {30, 30, 30}};
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const auto& c = colours[(y / 16) * 4 + x / 16];
      std::uint8_t* q = p.at(x, y);
      q[0] = c[0], q[1] = c[1], q[2] = c[2], q[3] = 255;
    }
  }
  return p;
}

struct Gamut {
  const char* name;
  const RgbSpace* space;
};
void PrintTo(const Gamut& g, std::ostream* os) { *os << g.name; }

class WideGamut : public ::testing::TestWithParam<std::tuple<Format, Gamut>> {};

TEST_P(WideGamut, ComesOutInTheColoursItsProfileMeans) {
  const auto& [f, gamut] = GetParam();
  const Pixels picture = wide_gamut_colours();
  const Pixels in_srgb = to_srgb(picture, *gamut.space);
  const Image seen = decoded(f.encode(picture, {0, icc_profile(*gamut.space)}));
  EXPECT_LE(largest_difference(seen, in_srgb), f.tolerance + 2);
  // And not as if the profile were not there: pure green differs a lot.
  EXPECT_GT(largest_difference(seen, picture), 25);
}

INSTANTIATE_TEST_SUITE_P(Decoders, EveryFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Decoders, WideGamut,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::Values(Gamut{"DisplayP3", &kDisplayP3},
                                                              Gamut{"AdobeRgb", &kAdobeRgb})),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// A photograph-like picture: gradients and a transparent corner.
Pixels gradient(int w, int h) {
  Pixels p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* q = p.at(x, y);
      q[0] = static_cast<std::uint8_t>(x * 255 / w);
      q[1] = static_cast<std::uint8_t>(y * 255 / h);
      q[2] = static_cast<std::uint8_t>((x + y) % 256);
      q[3] = x < w / 8 && y < h / 8 ? 0 : 255;
    }
  }
  return p;
}

TEST(Webp, LossyLosslessAndAlphaRead) {
  const Pixels p = gradient(96, 64);
  EXPECT_EQ(largest_difference(decoded(encode_webp(p)), p), 0);
  const Image lossy = decoded(encode_webp(p, {}, false));
  ASSERT_EQ(lossy.width, 96);
  ASSERT_EQ(lossy.height, 64);
  double total = 0;
  for (std::size_t i = 0; i < lossy.rgba.size(); ++i) total += std::abs(lossy.rgba[i] - p.rgba[i]);
  EXPECT_LT(total / static_cast<double>(lossy.rgba.size()), 4.0);
  EXPECT_EQ(lossy.rgba[3], 0) << "the transparent corner";
  EXPECT_EQ(lossy.rgba.back(), 255);
}

TEST(Gif, TransparencyAndInterlacingRead) {
  Pixels p = squares();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) std::fill_n(p.at(x, y), 4, 0);
  EXPECT_EQ(largest_difference(decoded(encode_gif(p)), p), 0);
  EXPECT_EQ(largest_difference(decoded(encode_gif(p, true)), p), 0);
}

// How far a large picture is shrunk as it is decoded: by a whole factor
// (for JPEG: 2, 4 or 8, then a whole factor more) that leaves it at least
// the screen's size in one direction (fit) or both (fill).
struct Shrink {
  const char* name;
  Bytes (*encode)(const Pixels&);
  int width, height;
  bool both;
  int decoded_width, decoded_height;
};
void PrintTo(const Shrink& s, std::ostream* os) { *os << s.name; }

class ShrinkOnLoad : public ::testing::TestWithParam<Shrink> {};

TEST_P(ShrinkOnLoad, NeverBelowTheScreen) {
  const Shrink& s = GetParam();
  const Pixels p = gradient(s.width, s.height);
  const Image image = decoded(s.encode(p), {320, 240, s.both});
  EXPECT_EQ(image.width, s.decoded_width);
  EXPECT_EQ(image.height, s.decoded_height);
  // The picture's own size is kept with it, for a framing in its pixels.
  EXPECT_EQ(image.upright_width, s.width);
  EXPECT_EQ(image.upright_height, s.height);
  // The colours stay where they were: the shrunk gradient still runs
  // from black to red across.
  const std::uint8_t* right = &image.rgba[(image.width * (image.height / 2) - 1) * 4];
  EXPECT_GT(right[0], 230);
  EXPECT_LT(image.rgba[(image.width * (image.height / 2)) * 4], 12);
}

Bytes png(const Pixels& p) { return encode_png(p); }
Bytes jpeg(const Pixels& p) { return encode_jpeg(p, {}, 90); }
Bytes webp(const Pixels& p) { return encode_webp(p); }
// GIF holds 256 colours: the gradient in 16 reds.
Bytes gif(const Pixels& p) {
  Pixels reds = p;
  for (std::size_t i = 0; i < reds.rgba.size(); i += 4) {
    reds.rgba[i] = static_cast<std::uint8_t>(reds.rgba[i] / 17 * 17);
    reds.rgba[i + 1] = reds.rgba[i + 2] = 0;
  }
  return encode_gif(reds);
}

INSTANTIATE_TEST_SUITE_P(
    Decoders, ShrinkOnLoad,
    ::testing::Values(
        // 2560 / 8 = 320 across: libjpeg decodes an eighth.
        Shrink{"JpegFitByEight", jpeg, 2560, 1920, false, 320, 240},
        // 4000 x 3000 fitted: 12.5 times, so 8 by libjpeg, no more.
        Shrink{"JpegTwelveMegapixelsFit", jpeg, 4000, 3000, false, 500, 375},
        // A tall picture filled: the width decides, 1000 / 320 = 3.1: 2 by libjpeg.
        Shrink{"JpegFillTall", jpeg, 1000, 3000, true, 500, 1500},
        Shrink{"PngFitByThree", png, 1000, 700, false, 334, 234},
        Shrink{"PngFillByTwo", png, 1000, 700, true, 500, 350},
        Shrink{"PngSmallerThanTheScreen", png, 200, 100, false, 200, 100},
        Shrink{"WebpFitByFour", webp, 1280, 1000, false, 320, 250},
        Shrink{"GifFitByTwo", gif, 700, 500, false, 350, 250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShrinkOnLoad, AveragesInLinearLight) {
  // Black and white lines, shrunk by two: the light of the two is half of
  // white's, which sRGB writes as 188, not 128.
  Pixels p{1280, 960, std::vector<std::uint8_t>(1280 * 960 * 4, 255)};
  for (int y = 0; y < 960; y += 2)
    for (int x = 0; x < 1280; ++x) std::fill_n(p.at(x, y), 3, 0);
  const Image image = decoded(encode_png(p), {640, 480, true});
  ASSERT_EQ(image.width, 640);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    ASSERT_EQ(image.rgba[i], 188) << i;
    ASSERT_EQ(image.rgba[i + 3], 255);
  }
}

}  // namespace
}  // namespace velk::test
