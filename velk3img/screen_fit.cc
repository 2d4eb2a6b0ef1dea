// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_fit.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velk::img {
namespace {

constexpr int kScreenPixels = screen_width * screen_height;

std::vector<std::uint8_t> resize(const Image& image, int width, int height) {
  // The filter is no identity even at scale 1: a picture of the right size
  // is taken as it is.
  if (width == image.width && height == image.height) return image.rgba;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                4);
  stbir_resize_uint8_srgb(image.rgba.data(), image.width, image.height, 0, out.data(), width,
                          height, 0, 4, 3, 0);
  return out;
}

}  // namespace

FittedSize fitted_size(int width, int height, Fit fit, TvShape shape) {
  if (fit == Fit::stretch) return {screen_width, screen_height};
  // The screen measured in the height of an element: 320 x 1.109 wide on a
  // 625-line set, 240 tall.
  const double aspect = pixel_aspect(shape);
  const double sx = screen_width * aspect / width;
  const double sy = static_cast<double>(screen_height) / height;
  const double scale = fit == Fit::fit ? std::min(sx, sy) : std::max(sx, sy);
  const int w = std::max(1, static_cast<int>(std::lround(width * scale / aspect)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
  // A fitted picture stays within the screen even where the rounding of
  // the shape's fraction would take it an element past it.
  if (fit == Fit::fit) return {std::min(w, screen_width), std::min(h, screen_height)};
  return {w, h};
}

ShrinkLimit shrink_limit(Fit fit, TvShape shape) {
  if (fit == Fit::stretch) return {screen_width, screen_height, true};
  // A picture fitted (or filled) takes s picture pixels to the height of
  // an element, and s x aspect to its width. Both stay at least one while
  // the picture is shrunk no further than a fit (or fill) of the screen
  // as wide as 320 x max(aspect, 1) and as tall as 240 x max(1, 1 / aspect)
  // square pixels needs: rounded up, so that the limit errs to the sharp
  // side. For a fit, one of the directions is enough (the picture's
  // proportions give the other); for a fill, both.
  const double aspect = pixel_aspect(shape);
  const int width = static_cast<int>(std::ceil(screen_width * std::max(aspect, 1.0) - 1e-9));
  const int height =
      static_cast<int>(std::ceil(screen_height * std::max(1.0, 1.0 / aspect) - 1e-9));
  return {width, height, fit != Fit::fit};
}

std::vector<std::uint8_t> fit_to_screen(const Image& image, Fit fit, TvShape shape) {
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(kScreenPixels) * 4, 0);
  const bool exact =
      image.width == screen_width && image.height == screen_height && image.shrink == 1;
  if (exact || fit == Fit::stretch) {
    screen = resize(image, screen_width, screen_height);
  } else {
    const FittedSize size = fitted_size(image.width, image.height, fit, shape);
    const int w = size.width, h = size.height;
    const std::vector<std::uint8_t> scaled = resize(image, w, h);
    // Centre the scaled image: padded with black (fit) or cropped (fill).
    const int dx = (screen_width - w) / 2, dy = (screen_height - h) / 2;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        const int ix = x - dx, iy = y - dy;
        if (ix < 0 || iy < 0 || ix >= w || iy >= h) continue;
        const auto from = (static_cast<std::size_t>(iy) * w + ix) * 4;
        const auto to = (static_cast<std::size_t>(y) * screen_width + x) * 4;
        std::copy_n(scaled.begin() + static_cast<std::ptrdiff_t>(from), 4,
                    screen.begin() + static_cast<std::ptrdiff_t>(to));
      }
    }
  }
  // The screen has no transparency: what is transparent shows black.
  for (std::size_t i = 0; i < screen.size(); i += 4) {
    const unsigned alpha = screen[i + 3];
    for (int c = 0; c < 3; ++c)
      screen[i + c] = static_cast<std::uint8_t>(screen[i + c] * alpha / 255);
    screen[i + 3] = 255;
  }
  return screen;
}

}  // namespace velk::img
