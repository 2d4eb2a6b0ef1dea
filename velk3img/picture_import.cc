// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_import.h"

#include <utility>

#include "image_decode.h"
#include "picture_crop.h"

namespace velk::img {

static_assert(crop_reach == 2 * max_picture_side, "a crop's reach follows the largest picture");

std::optional<ImportedPicture> import_picture(std::string_view file_bytes,
                                              const ImportSettings& settings,
                                              std::optional<Message>* error) {
  return import_picture(file_bytes, settings, std::nullopt, error);
}

std::optional<ImportedPicture> import_picture(std::string_view file_bytes,
                                              const ImportSettings& settings,
                                              const std::optional<Crop>& crop,
                                              std::optional<Message>* error) {
  // A fitted picture needs its full size in one direction only; a filled or
  // stretched one in both. With a crop, the part needs it.
  const ShrinkLimit limit{screen_width, screen_height, settings.fit != Fit::fit};
  ShrinkLimit decoding = limit;
  decoding.crop = crop;
  auto image = decode_picture(file_bytes, decoding, error);
  if (!image) return std::nullopt;
  if (crop) *image = framed(std::move(*image), *crop, limit, settings.background);
  return import_image(std::move(*image), settings);
}

}  // namespace velk::img
