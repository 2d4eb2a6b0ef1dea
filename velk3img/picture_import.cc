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
  // The picture keeps a pixel for each element it is fitted to. With a
  // crop, the part keeps it.
  const ShrinkLimit limit = shrink_limit(settings.fit, settings.tv);
  ShrinkLimit decoding = limit;
  decoding.crop = crop;
  auto image = decode_picture(file_bytes, decoding, error);
  if (!image) return std::nullopt;
  if (crop) *image = framed(std::move(*image), *crop, limit, settings.background);
  return import_image(std::move(*image), settings);
}

}  // namespace velk::img
