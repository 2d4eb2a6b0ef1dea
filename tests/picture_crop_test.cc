// SPDX-License-Identifier: GPL-3.0-or-later
// The framing of a picture in the engine: how far a picture is shrunk for a
// crop of it, where the pixels of a decoded picture stand on the upright
// picture (which the cut relies on), which pixels a crop takes, and that a
// picture decoded shrunk and the same picture whole (as the page has it)
// give the same part.
#include "picture_crop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "box_shrink.h"
#include "image_decode.h"
#include "message.h"
#include "support/picture_files.h"
#include "support/stored_orientation.h"

namespace velk::test {
namespace {

using img::Crop;
using img::Image;
using img::ShrinkLimit;

// How far a picture is shrunk: the crop's size decides, wherever it lies,
// and the picture's own size only when there is none.
struct ShrinkCase {
  const char* name;
  int width, height;  // the upright picture
  bool both;          // fill and stretch; fit: false
  std::optional<Crop> crop;
  int factor;
};
void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class ShrinkForACrop : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkForACrop, KeepsThePartAtTheScreensSize) {
  const ShrinkCase& c = GetParam();
  EXPECT_EQ(img::largest_shrink(c.width, c.height, ShrinkLimit{320, 240, c.both, c.crop}),
            c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Factors, ShrinkForACrop,
    ::testing::Values(
        ShrinkCase{"WholePictureFit", 4000, 3000, false, std::nullopt, 12},
        ShrinkCase{"CentreOfIt", 4000, 3000, false, Crop{1200, 900, 1600, 1200}, 5},
        ShrinkCase{"TheSameSizeElsewhere", 4000, 3000, false, Crop{-800, 2500, 1600, 1200}, 5},
        ShrinkCase{"CropOfTheWholePicture", 4000, 3000, false, Crop{0, 0, 4000, 3000}, 12},
        // A tall part: fitted, its height decides; filled, its width.
        ShrinkCase{"TallPartFit", 4000, 3000, false, Crop{0, 0, 1000, 3000}, 12},
        ShrinkCase{"TallPartFill", 4000, 3000, true, Crop{0, 0, 1000, 3000}, 3},
        ShrinkCase{"PartSmallerThanTheScreen", 4000, 3000, true, Crop{10, 10, 300, 200}, 1},
        // Zoomed out: a picture smaller than the screen shrinks, as the
        // part it sits in must.
        ShrinkCase{"PictureZoomedOut", 200, 150, false, Crop{-540, -405, 1280, 960}, 4},
        ShrinkCase{"SmallPictureAlone", 200, 150, false, std::nullopt, 1},
        // A small part of a very large picture: the whole is still decoded
        // to no more than 2^24 pixels (4096 x 4096 stays whole, one pixel
        // more in each direction does not; 10000 x 10000 needs 3).
        ShrinkCase{"LargestUnshrunk", 4096, 4096, true, Crop{0, 0, 320, 240}, 1},
        ShrinkCase{"JustOverTheMemory", 4097, 4097, true, Crop{0, 0, 320, 240}, 2},
        ShrinkCase{"HundredMegapixels", 10000, 10000, true, Crop{5000, 5000, 320, 240}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture of its pixels' coordinates: red the column, green the row.
Image coordinates(int width, int height, int shrink = 1, int origin_x = 0, int origin_y = 0) {
  Image image{
      width,  height,   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4),
      shrink, origin_x, origin_y};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 100;
      p[3] = 255;
    }
  }
  return image;
}

// Which pixels of a 6 x 4 picture shrunk 3 times (18 x 12 upright) a crop
// takes: all it touches, the outside where it reaches past the picture.
struct CutCase {
  const char* name;
  int origin_x, origin_y;  // of the picture
  Crop crop;
  int left, top, width, height;      // the part, in the picture's pixels
  int part_origin_x, part_origin_y;  // where the part's first pixel begins, from the crop's corner
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutOut : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutOut, TakesEveryPixelTheCropTouches) {
  const CutCase& c = GetParam();
  const img::Rgb outside{1, 2, 3};
  const Image picture = coordinates(6, 4, 3, c.origin_x, c.origin_y);
  const Image part = img::cut_out(picture, c.crop, outside);
  ASSERT_EQ(part.width, c.width);
  ASSERT_EQ(part.height, c.height);
  ASSERT_EQ(part.rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
  EXPECT_EQ(part.shrink, 3);
  EXPECT_EQ(part.origin_x, c.part_origin_x);
  EXPECT_EQ(part.origin_y, c.part_origin_y);
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      const int from_x = c.left + x, from_y = c.top + y;
      const bool inside = from_x >= 0 && from_x < 6 && from_y >= 0 && from_y < 4;
      const std::uint8_t* p = &part.rgba[(static_cast<std::size_t>(y) * part.width + x) * 4];
      const std::vector<int> expected =
          inside ? std::vector<int>{from_x, from_y, 100, 255} : std::vector<int>{1, 2, 3, 255};
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), expected) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, CutOut,
    ::testing::Values(CutCase{"OnThePixelsEdges", 0, 0, {3, 3, 6, 6}, 1, 1, 2, 2, 0, 0},
                      CutCase{"WholePicture", 0, 0, {0, 0, 18, 12}, 0, 0, 6, 4, 0, 0},
                      // Edges inside pixels move out to theirs.
                      CutCase{"StartsInsideAPixel", 0, 0, {4, 2, 5, 4}, 1, 0, 2, 2, -1, -2},
                      CutCase{"EndsInsideAPixel", 0, 0, {0, 0, 7, 4}, 0, 0, 3, 2, 0, 0},
                      CutCase{"OnePixelOfThePicture", 0, 0, {16, 11, 1, 1}, 5, 3, 1, 1, -1, -2},
                      CutCase{"PastTheTopLeft", 0, 0, {-4, -3, 9, 6}, -2, -1, 4, 2, -2, 0},
                      CutCase{"PastTheBottomRight", 0, 0, {15, 9, 6, 6}, 5, 3, 2, 2, 0, 0},
                      CutCase{"WhollyOutside", 0, 0, {30, -20, 3, 3}, 10, -7, 1, 2, 0, -1},
                      // A mirrored picture's pixels begin before the upright picture.
                      CutCase{"MirroredPicture", -1, -2, {2, 1, 6, 3}, 1, 1, 2, 1, 0, 0},
                      CutCase{"MirroredPictureWhole", -1, -2, {0, 0, 17, 10}, 0, 0, 6, 4, -1, -2}),
    [](const auto& info) { return std::string(info.param.name); });

Image decoded(const Bytes& file, ShrinkLimit limit) {
  std::optional<img::Message> error;
  auto image = img::decode_picture(file, limit, &error);
  if (!image) {
    ADD_FAILURE() << (error ? img::said(*error, img::Language::english) : "(no message)");
    return Image{};
  }
  return *image;
}

// The red of the decoded pixel where the upright picture's pixel (x, y) is,
// as the picture says its pixels stand; -1 where that is beyond it.
int red_at(const Image& image, int x, int y) {
  const int i = (x - image.origin_x) / image.shrink, j = (y - image.origin_y) / image.shrink;
  if (x < image.origin_x || y < image.origin_y || i >= image.width || j >= image.height) return -1;
  return image.rgba[(static_cast<std::size_t>(j) * image.width + i) * 4];
}

// Black with one white square of `side` at (x, y), upright.
Pixels spot(int width, int height, int x, int y, int side) {
  Pixels p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  for (int dy = 0; dy < side; ++dy)
    for (int dx = 0; dx < side; ++dx) std::fill_n(p.at(x + dx, y + dy), 3, 255);
  return p;
}

// A shrunk picture, however it was turned upright, says where its pixels
// stand: a white pixel is in the pixel its shrink and origin name. 1001 is
// no multiple of 4, so a mirrored direction's smaller block comes first.
TEST(DecodedPicture, SaysWhereItsPixelsStand) {
  const Pixels upright = spot(1001, 1001, 501, 201, 1);
  for (int o = 1; o <= 8; ++o) {
    const Image image = decoded(encode_png(stored_for(upright, o), Extras{o, {}}),
                                ShrinkLimit{320, 240, false, Crop{0, 0, 1001, 1001}});
    EXPECT_EQ(image.shrink, 4) << o;
    EXPECT_GT(image.origin_x, -4) << o;
    EXPECT_GT(image.origin_y, -4) << o;
    // One pixel of 16 white, averaged in linear light.
    EXPECT_GT(red_at(image, 501, 201), 60) << o;
    // Its neighbours are black.
    const std::pair<int, int> neighbours[] = {{-4, 0}, {4, 0}, {0, -4}, {0, 4}};
    for (const auto& [dx, dy] : neighbours) {
      EXPECT_EQ(red_at(image, 501 + dx, 201 + dy), 0) << o << ": " << dx << ", " << dy;
    }
  }
}

// libjpeg shrinks by 2, 4 or 8 and velk3img by a whole factor more: the
// picture's shrink is the two together, whatever was asked.
struct JpegCase {
  const char* name;
  int width, height;
  int orientation;
  Crop crop;
  int shrink;
};
void PrintTo(const JpegCase& c, std::ostream* os) { *os << c.name; }

class JpegShrink : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegShrink, IsLibjpegsTimesVelk3imgs) {
  const JpegCase& c = GetParam();
  // A white square of 32 that JPEG keeps, at an odd place.
  const int x = c.width / 2 + 13, y = c.height / 3 + 5;
  const Pixels upright = spot(c.width, c.height, x, y, 32);
  const Image image =
      decoded(encode_jpeg(stored_for(upright, c.orientation), Extras{c.orientation, {}}, 95),
              ShrinkLimit{320, 240, false, c.crop});
  EXPECT_EQ(image.shrink, c.shrink);
  EXPECT_GT(red_at(image, x + 16, y + 16), 200);
  for (const int beside : {x - 32, x + 64}) {
    const int red = red_at(image, beside, y + 16);
    EXPECT_TRUE(red >= 0 && red < 40) << beside << ": " << red;
  }
}

INSTANTIATE_TEST_SUITE_P(Decoders, JpegShrink,
                         ::testing::Values(
                             // 3 asked: libjpeg's 2.
                             JpegCase{"Three", 2000, 1500, 1, {0, 0, 1000, 750}, 2},
                             JpegCase{"ThreeTurned", 2001, 1500, 6, {0, 0, 1000, 750}, 2},
                             // 12 asked (the picture zoomed out to half the screen): 8, no more.
                             JpegCase{"Twelve", 2000, 1500, 1, {-1000, -750, 4000, 3000}, 8},
                             // 17 asked: 8 by libjpeg, then 2.
                             JpegCase{"Seventeen", 2001, 1501, 3, {-1700, -1300, 5440, 4080}, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture with varied pixels, 8 bits of x and y mixed.
Image varied(int width, int height) {
  Image image{width, height,
              std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 7 + y), p[1] = static_cast<std::uint8_t>(x ^ y);
      p[2] = static_cast<std::uint8_t>(y * 5), p[3] = static_cast<std::uint8_t>(x % 3 ? 255 : 128);
    }
  }
  return image;
}

// The page frames the whole picture the browser decoded; velk3img frames
// the picture it decoded shrunk with the crop in its limit. Both give the
// same part, wherever the crop's edges fall.
TEST(Framed, TheSameFromTheWholePictureAsFromItsShrunkDecoding) {
  const Image whole = varied(1603, 1201);
  const img::Rgb outside{200, 10, 30};
  for (const bool both : {false, true}) {
    for (const Crop crop :
         {Crop{0, 0, 1603, 1201}, Crop{401, 300, 800, 600}, Crop{-333, -77, 2400, 1800},
          Crop{1000, 1000, 1000, 1000}, Crop{5, 7, 100, 90}}) {
      const ShrinkLimit limit{320, 240, both};
      ShrinkLimit decoding = limit;
      decoding.crop = crop;
      const Image shrunk_on_decoding = img::shrunk(whole, decoding);
      const Image from_whole = img::framed(whole, crop, limit, outside);
      const Image from_decoded = img::framed(shrunk_on_decoding, crop, limit, outside);
      EXPECT_EQ(from_whole.width, from_decoded.width) << crop.x << ", " << crop.y;
      EXPECT_EQ(from_whole.height, from_decoded.height) << crop.x << ", " << crop.y;
      EXPECT_TRUE(from_whole.rgba == from_decoded.rgba) << crop.x << ", " << crop.y;
      EXPECT_EQ(from_whole.shrink, shrunk_on_decoding.shrink);
      // The part keeps the screen's size: at least 320 x 240 when filled,
      // in one direction at least when fitted, unless the crop is smaller.
      const bool wide = from_whole.width >= std::min(320, crop.width);
      const bool high = from_whole.height >= std::min(240, crop.height);
      EXPECT_TRUE(both ? wide && high : wide || high)
          << from_whole.width << " x " << from_whole.height;
    }
  }
}

TEST(CropBounds, AreTheCornerWithinTheReachAndASizeOfOneOrMore) {
  const int r = img::crop_reach;
  EXPECT_TRUE(img::crop_in_bounds({-r, -r, r, r}));
  EXPECT_TRUE(img::crop_in_bounds({r, r, 1, 1}));
  for (const Crop crop :
       {Crop{0, 0, 0, 1}, Crop{0, 0, 1, 0}, Crop{0, 0, -5, 5}, Crop{-r - 1, 0, 1, 1},
        Crop{0, r + 1, 1, 1}, Crop{0, 0, r + 1, 1}, Crop{0, 0, 1, r + 1}}) {
    EXPECT_FALSE(img::crop_in_bounds(crop))
        << crop.x << "," << crop.y << "," << crop.width << "," << crop.height;
  }
}

}  // namespace
}  // namespace velk::test
