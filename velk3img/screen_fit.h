// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting a picture to the screen, 320 x 240 elements, in the shape the
// elements have on the television (tv_shape.h; pictures are read in
// image_decode.h, the colours are reduced in colour_reduction.h; the whole
// import is picture_import.h and picture_conversion.h).
#ifndef VELK3IMG_SCREEN_FIT_H_
#define VELK3IMG_SCREEN_FIT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firmware/picture_format.h"
#include "image.h"
#include "tv_shape.h"

namespace velk::img {

// fit: the whole image, proportions kept, black bars where it is narrower;
// fill: proportions kept, the screen filled, the overhang cropped evenly;
// stretch: the whole image, distorted to the screen.
enum class Fit { fit, fill, stretch };

// The size in elements that a picture of width x height square pixels
// takes with `fit` on a television of `shape`: its proportions kept on the
// screen (width in elements times the element's shape over the height in
// elements is the picture's width over its height), within the screen
// (fit) or covering it (fill, larger than the screen in one direction);
// the screen itself for stretch.
struct FittedSize {
  int width = 0, height = 0;
};
FittedSize fitted_size(int width, int height, Fit fit, TvShape shape);

// How far a picture to be fitted with `fit` on `shape` may be shrunk while
// it is decoded: no further than it keeps one pixel for each element of
// its fitted size in both directions.
ShrinkLimit shrink_limit(Fit fit, TvShape shape);

// The image fitted to the screen, as 320 x 240 RGBA with no transparency
// (transparent parts show black). A picture of 320 x 240 pixels that was
// not shrunk is taken pixel for pixel, whatever the fit and the shape.
std::vector<std::uint8_t> fit_to_screen(const Image& image, Fit fit, TvShape shape);

}  // namespace velk::img

#endif  // VELK3IMG_SCREEN_FIT_H_
