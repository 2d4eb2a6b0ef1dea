// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting a picture to the screen, 320 x 240 (pictures are read in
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

namespace velk::img {

// fit: the whole image, proportions kept, black bars where it is narrower;
// fill: proportions kept, the screen filled, the overhang cropped evenly;
// stretch: the whole image, distorted to the screen.
enum class Fit { fit, fill, stretch };

// The image fitted to the screen, as 320 x 240 RGBA with no transparency
// (transparent parts show black).
std::vector<std::uint8_t> fit_to_screen(const Image& image, Fit fit);

}  // namespace velk::img

#endif  // VELK3IMG_SCREEN_FIT_H_
