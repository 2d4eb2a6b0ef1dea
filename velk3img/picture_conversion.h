// SPDX-License-Identifier: GPL-3.0-or-later
// A decoded picture made into what the firmware holds: laid on its
// background, fitted to the screen, reduced to 16 console colours, packed
// into tiles, with the preview of what the generator will show. velk3img
// and the page in the browser share it, whoever decoded the picture.
#ifndef VELK3IMG_PICTURE_CONVERSION_H_
#define VELK3IMG_PICTURE_CONVERSION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "colour_reduction.h"
#include "firmware/palette_word.h"
#include "firmware/picture_format.h"
#include "md_colour.h"
#include "screen_fit.h"

namespace velk::img {

struct ImportSettings {
  Fit fit = Fit::fit;
  Reduction reduction{};  // dithering and the console's levels
  TileOrder order = TileOrder::rows;
  Rgb background{};           // what shows through transparent parts
  TvShape tv = TvShape::pal;  // the set whose shape the fit keeps the picture's in
};

struct ImportedPicture {
  std::string picture;  // the 38400 bytes of risN.bin
  PaletteWords palette{};
  std::string preview;       // the PNG file of what the generator shows
  bool transparent = false;  // whether the picture had transparent parts
};

// A decoded picture, already shrunk as decoding shrinks it (see shrunk()),
// laid on the background, fitted and reduced.
// With `fitted`, also the 320 x 240 RGBA that was reduced.
ImportedPicture import_image(Image image, const ImportSettings& settings,
                             std::vector<std::uint8_t>* fitted = nullptr);

}  // namespace velk::img

#endif  // VELK3IMG_PICTURE_CONVERSION_H_
