// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_import.h"

#include <utility>

#include "image_decode.h"

namespace velk::img {

std::optional<ImportedPicture> import_picture(std::string_view file_bytes,
                                              const ImportSettings& settings,
                                              std::optional<Message>* error) {
  // A fitted picture needs its full size in one direction only; a filled or
  // stretched one in both.
  const ShrinkLimit limit{screen_width, screen_height, settings.fit != Fit::fit};
  auto image = decode_picture(file_bytes, limit, error);
  if (!image) return std::nullopt;
  return import_image(std::move(*image), settings);
}

}  // namespace velk::img
