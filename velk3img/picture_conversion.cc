// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_conversion.h"

#include <utility>

#include "preview.h"

namespace velk::img {
namespace {

// The picture laid on the background; true if any of it was transparent.
bool lay_on(Image& image, Rgb background) {
  bool transparent = false;
  const std::uint8_t under[3] = {background.r, background.g, background.b};
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    const unsigned alpha = image.rgba[i + 3];
    if (alpha == 255) continue;
    transparent = true;
    for (int c = 0; c < 3; ++c) {
      image.rgba[i + c] = static_cast<std::uint8_t>(
          (image.rgba[i + c] * alpha + under[c] * (255 - alpha) + 127) / 255);
    }
    image.rgba[i + 3] = 255;
  }
  return transparent;
}

}  // namespace

ImportedPicture import_image(Image image, const ImportSettings& settings,
                             std::vector<std::uint8_t>* fitted) {
  const bool transparent = lay_on(image, settings.background);
  std::vector<std::uint8_t> screen = fit_to_screen(image, settings.fit, settings.tv);
  const Converted converted = reduce_colours(screen, settings.reduction);
  if (fitted != nullptr) *fitted = std::move(screen);
  return ImportedPicture{
      pack_picture(converted.indices, settings.order), converted.palette,
      preview_png(converted.indices, converted.palette, settings.reduction.levels), transparent};
}

}  // namespace velk::img
