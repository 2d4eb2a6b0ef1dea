// SPDX-License-Identifier: GPL-3.0-or-later
// The picture in the shape of the television's elements: the fit keeps a
// picture's proportions on the screen of each set, a picture already the
// screen's size is taken as it is, the decoders keep a pixel for every
// element the picture is fitted to, and the preview as the set shows it
// has the set's proportions.
#include "tv_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "firmware/picture_format.h"
#include "image_decode.h"
#include "screen_fit.h"
#include "support/picture_files.h"
#include "tv_preview.h"

namespace velk::test {
namespace {

using img::Fit;
using img::Image;
using img::TvShape;

const char* name_of(TvShape shape) {
  switch (shape) {
    case TvShape::pal:
      return "Pal";
    case TvShape::ntsc:
      return "Ntsc";
    case TvShape::square:
      break;
  }
  return "Square";
}

const char* name_of(Fit fit) {
  switch (fit) {
    case Fit::fit:
      return "Fit";
    case Fit::fill:
      return "Fill";
    case Fit::stretch:
      break;
  }
  return "Stretch";
}

// A picture of width x height, black with a white rectangle from `inset`
// of each side inwards (0: all white).
Image framed_white(int width, int height, int inset_x, int inset_y) {
  Image image{width, height,
              std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool white =
          x >= inset_x && x < width - inset_x && y >= inset_y && y < height - inset_y;
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = white ? 255 : 0;
      p[3] = 255;
    }
  }
  return image;
}

// The smallest rectangle of the 320 x 240 screen that holds every element
// brighter than mid-grey.
struct Box {
  int left = screen_width, top = screen_height, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

Box lit_box(const std::vector<std::uint8_t>& screen) {
  Box box;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const std::uint8_t* p = &screen[(static_cast<std::size_t>(y) * screen_width + x) * 4];
      if (p[0] + p[1] + p[2] < 3 * 128) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

// The shape of a box of elements on the set's screen, width over height,
// and how far that may be off when each side is off by one element.
double shape_on_screen(const Box& box, TvShape shape) {
  return box.width() * img::pixel_aspect(shape) / box.height();
}
double within_an_element(const Box& box, TvShape shape) {
  return shape_on_screen(box, shape) * (1.0 / box.width() + 1.0 / box.height());
}

struct Source {
  const char* name;
  int width, height;
};
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }
}  // namespace
}  // namespace velk::test

namespace velk::img {
void PrintTo(Fit fit, std::ostream* os) { *os << velk::test::name_of(fit); }
void PrintTo(TvShape shape, std::ostream* os) { *os << velk::test::name_of(shape); }
}  // namespace velk::img

namespace velk::test {
namespace {

class FitOnTheSet : public ::testing::TestWithParam<std::tuple<Source, Fit, TvShape>> {};

TEST_P(FitOnTheSet, KeepsThePicturesShapeOnTheScreen) {
  const auto& [source, fit, shape] = GetParam();
  const int w = source.width, h = source.height;
  if (w == screen_width && h == screen_height) {
    // A picture of the screen's size: element for element as it is, on
    // every set and with every fit.
    Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
      image.rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 2654435761U >> 13);
    }
    EXPECT_TRUE(img::fit_to_screen(image, fit, shape) == image.rgba);
    return;
  }
  const double aspect = img::pixel_aspect(shape);
  const Box whole = lit_box(img::fit_to_screen(framed_white(w, h, 0, 0), fit, shape));
  // The white middle third (or so) of a black picture, which a fill does
  // not crop off, to measure the shape by where the whole picture covers
  // the screen.
  const Image middle = framed_white(w, h, w / 3, h / 3);
  const double middle_shape = static_cast<double>(w - 2 * (w / 3)) / (h - 2 * (h / 3));
  const Box inner = lit_box(img::fit_to_screen(middle, fit, shape));
  SCOPED_TRACE("the whole picture at " + std::to_string(whole.left) + "," +
               std::to_string(whole.top) + " " + std::to_string(whole.width()) + "x" +
               std::to_string(whole.height()) + "; its middle " + std::to_string(inner.width()) +
               "x" + std::to_string(inner.height()));
  switch (fit) {
    case Fit::fit:
      // Within the screen, centred, touching two of its sides, bars on the
      // others; its shape the picture's.
      EXPECT_TRUE((whole.left == 0 && whole.right == screen_width) ||
                  (whole.top == 0 && whole.bottom == screen_height));
      EXPECT_LE(std::abs(whole.left - (screen_width - whole.right)), 1);
      EXPECT_LE(std::abs(whole.top - (screen_height - whole.bottom)), 1);
      EXPECT_NEAR(shape_on_screen(whole, shape), static_cast<double>(w) / h,
                  within_an_element(whole, shape));
      break;
    case Fit::fill:
      EXPECT_EQ(whole.width(), screen_width);
      EXPECT_EQ(whole.height(), screen_height);
      EXPECT_NEAR(shape_on_screen(inner, shape), middle_shape, within_an_element(inner, shape));
      break;
    case Fit::stretch:
      // The whole screen, 320 x aspect : 240, whatever the picture's shape.
      EXPECT_EQ(whole.width(), screen_width);
      EXPECT_EQ(whole.height(), screen_height);
      EXPECT_NEAR(shape_on_screen(inner, shape),
                  middle_shape * h / w * screen_width * aspect / screen_height,
                  within_an_element(inner, shape));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FitOnTheSet,
                         ::testing::Combine(::testing::Values(Source{"FourByThree", 400, 300},
                                                              Source{"SixteenByNine", 640, 360},
                                                              Source{"Portrait", 300, 400},
                                                              Source{"TheScreensSize", 320, 240}),
                                            ::testing::Values(Fit::fit, Fit::fill, Fit::stretch),
                                            ::testing::Values(TvShape::pal, TvShape::ntsc,
                                                              TvShape::square)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  name_of(std::get<1>(info.param)) +
                                  name_of(std::get<2>(info.param));
                         });

// The fitted sizes the bars of a 4:3 picture come from, on each set: a
// 625-line set shows 320 elements 1.48 times as wide as 240 lines, so a 4:3
// picture takes 289 of them; a 525-line set, 1.22: the width, 219 lines.
TEST(FittedSize, OfAFourByThreePictureOnEachSet) {
  const struct {
    TvShape shape;
    int width, height;
  } cases[] = {{TvShape::pal, 289, 240}, {TvShape::ntsc, 320, 219}, {TvShape::square, 320, 240}};
  for (const auto& c : cases) {
    const img::FittedSize size = img::fitted_size(640, 480, Fit::fit, c.shape);
    EXPECT_EQ(size.width, c.width) << name_of(c.shape);
    EXPECT_EQ(size.height, c.height) << name_of(c.shape);
  }
}

// A picture that only its decoding shrank to 320 x 240 (a 640 x 480 photo
// halved) is fitted by its shape, not taken as it is.
TEST(FittedSize, OfAPictureShrunkToTheScreensSize) {
  Image halved = framed_white(screen_width, screen_height, 0, 0);
  halved.shrink = 2;
  const Box box = lit_box(img::fit_to_screen(halved, Fit::fit, TvShape::pal));
  EXPECT_EQ(box.left, 15);
  EXPECT_EQ(box.width(), 289);
  EXPECT_EQ(box.height(), screen_height);
}

// A large picture decoded for a fit on a set keeps a pixel for every
// element of the size it is fitted to, in both directions, and is not
// kept twice as large as that in both. The pictures are those the screen's
// 4:3 limit shrank too far: a 1.4:1 one fitted or a portrait filled on a
// 625-line set (its height decides there, or its width with 1.109 more
// elements' worth), a 1.25:1 one fitted on a 525-line set.
class ShrinkOnDecoding : public ::testing::TestWithParam<std::tuple<Source, Fit, TvShape>> {};

TEST_P(ShrinkOnDecoding, KeepsAPixelForEachElement) {
  const auto& [source, fit, shape] = GetParam();
  Pixels pixels{
      source.width, source.height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(source.width) * source.height * 4, 128)};
  std::optional<img::Message> error;
  const auto image = img::decode_picture(encode_png(pixels), img::shrink_limit(fit, shape), &error);
  ASSERT_TRUE(image.has_value());
  const img::FittedSize fitted = img::fitted_size(image->width, image->height, fit, shape);
  EXPECT_GT(image->shrink, 1);
  EXPECT_GE(image->width, fitted.width) << "shrunk " << image->shrink << " times";
  EXPECT_GE(image->height, fitted.height) << "shrunk " << image->shrink << " times";
  EXPECT_TRUE(image->width < 2 * fitted.width || image->height < 2 * fitted.height)
      << image->width << "x" << image->height << " for " << fitted.width << "x" << fitted.height;
}

INSTANTIATE_TEST_SUITE_P(
    LargePictures, ShrinkOnDecoding,
    ::testing::Combine(::testing::Values(Source{"Wide", 2240, 1600}, Source{"Portrait", 1340, 1800},
                                         Source{"Squarish", 2500, 2000}),
                       ::testing::Values(Fit::fit, Fit::fill, Fit::stretch),
                       ::testing::Values(TvShape::pal, TvShape::ntsc, TvShape::square)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + name_of(std::get<1>(info.param)) +
             name_of(std::get<2>(info.param));
    });

// ---- The preview as the set shows it.

// A black picture in a palette of black and white (word 0x0EEE, white at
// the console's full level) with the elements `lit` says white.
template <typename Lit>
Indices picture_of(Lit lit) {
  Indices indices(static_cast<std::size_t>(screen_width) * screen_height, 0);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) indices[element_index(x, y)] = lit(x, y) ? 1 : 0;
  }
  return indices;
}
const PaletteWords kBlackAndWhite{0x0000, 0x0EEE};

double light_of(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TEST(TvPreview, HasTheSetsShapeAndItsPngSaysSo) {
  const struct {
    TvShape shape;
    int width;
  } cases[] = {{TvShape::pal, 710}, {TvShape::ntsc, 585}, {TvShape::square, 640}};
  const Indices indices = picture_of([](int x, int y) { return (x + y) % 3 == 0; });
  for (const auto& c : cases) {
    SCOPED_TRACE(name_of(c.shape));
    EXPECT_EQ(img::tv_line_width(c.shape), c.width);
    const img::TvPicture picture =
        img::tv_picture(indices, kBlackAndWhite, img::Levels::measured, c.shape);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, 480);
    ASSERT_EQ(picture.rgb.size(), static_cast<std::size_t>(c.width) * 480 * 3);
    // The PNG file holds those very pixels, as libpng reads them.
    std::optional<img::Message> error;
    const auto read = img::decode_picture(
        img::tv_preview_png(indices, kBlackAndWhite, img::Levels::measured, c.shape),
        {img::max_picture_side, img::max_picture_side, true}, &error);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, c.width);
    EXPECT_EQ(read->height, 480);
    bool same = read->rgba.size() == picture.rgb.size() / 3 * 4;
    for (std::size_t i = 0; same && i < picture.rgb.size() / 3; ++i) {
      same = std::equal(&picture.rgb[i * 3], &picture.rgb[i * 3 + 3], &read->rgba[i * 4]) &&
             read->rgba[i * 4 + 3] == 255;
    }
    EXPECT_TRUE(same);
  }
}

// A white line one element wide on black: each line of the preview twice,
// its light the element's width on the set (710 / 320 pixels' worth on a
// 625-line set) centred where the element is, nothing lit beyond it; with
// square elements, exactly two white pixels.
TEST(TvPreview, AVerticalLineKeepsItsLightAndPlace) {
  constexpr int kColumn = 100;
  const Indices indices = picture_of([](int x, int) { return x == kColumn; });
  for (const TvShape shape : {TvShape::pal, TvShape::ntsc, TvShape::square}) {
    SCOPED_TRACE(name_of(shape));
    const img::TvPicture picture =
        img::tv_picture(indices, kBlackAndWhite, img::Levels::measured, shape);
    const double per_element = static_cast<double>(picture.width) / screen_width;
    for (int y = 0; y < picture.height; y += 2) {
      const std::uint8_t* line = &picture.rgb[static_cast<std::size_t>(y) * picture.width * 3];
      ASSERT_TRUE(std::equal(line, line + picture.width * 3, line + picture.width * 3))
          << "line " << y << " is not drawn twice";
      double light = 0, moment = 0;
      for (int x = 0; x < picture.width; ++x) {
        const double l = light_of(line[x * 3 + 1]);
        light += l, moment += l * (x + 0.5);
        const bool within =
            x >= std::floor(kColumn * per_element) && x < std::ceil((kColumn + 1) * per_element);
        if (!within) {
          ASSERT_EQ(line[x * 3 + 1], 0) << "pixel " << x << " of line " << y;
        }
      }
      ASSERT_NEAR(light, per_element, 0.01) << "line " << y;
      ASSERT_NEAR(moment / light, (kColumn + 0.5) * per_element, 0.02) << "line " << y;
      if (shape == TvShape::square) {
        ASSERT_EQ(line[2 * kColumn * 3], 255);
        ASSERT_EQ(line[(2 * kColumn + 1) * 3], 255);
      }
    }
  }
}

// A circle drawn for a 625-line set, 1 / 1.109 as many elements across as
// lines down, is round on that set's preview and an upright ellipse on
// the square one.
TEST(TvPreview, ACircleForTheSetIsRoundOnIt) {
  const double aspect = img::pixel_aspect(TvShape::pal);
  constexpr double kRadius = 100;  // in lines
  const Indices indices = picture_of([&](int x, int y) {
    const double dx = (x + 0.5 - 160) * aspect, dy = y + 0.5 - 120;
    return dx * dx + dy * dy <= kRadius * kRadius;
  });
  // How far the circle reaches across the middle line and down the middle
  // column of a preview, in its pixels.
  auto extent = [&](TvShape shape) {
    const img::TvPicture p = img::tv_picture(indices, kBlackAndWhite, img::Levels::measured, shape);
    double across = 0, down = 0;
    for (int x = 0; x < p.width; ++x) across += light_of(p.rgb[(240 * p.width + x) * 3]);
    for (int y = 0; y < p.height; ++y)
      down += light_of(p.rgb[(static_cast<std::size_t>(y) * p.width + p.width / 2) * 3]);
    return std::pair{across, down};
  };
  const auto [across, down] = extent(TvShape::pal);
  EXPECT_NEAR(down, 4 * kRadius, 2);
  EXPECT_NEAR(across, down, 3);
  const auto [square_across, square_down] = extent(TvShape::square);
  EXPECT_NEAR(square_down, down, 0.5);
  EXPECT_NEAR(square_across, down / aspect, 3);
}

}  // namespace
}  // namespace velk::test
