// SPDX-License-Identifier: GPL-3.0-or-later
// The whole import of one picture file: its bytes in, the picture file and
// palette for the firmware and the preview out.
#ifndef VELK3IMG_PICTURE_IMPORT_H_
#define VELK3IMG_PICTURE_IMPORT_H_

#include <optional>
#include <string>
#include <string_view>

#include "image.h"
#include "message.h"
#include "picture_conversion.h"

namespace velk::img {

// The import of the picture file's bytes; nullopt with *error when they
// are no picture velk3img reads.
std::optional<ImportedPicture> import_picture(std::string_view file_bytes,
                                              const ImportSettings& settings,
                                              std::optional<Message>* error);

// The same of the part of the picture that `crop` frames (picture_crop.h,
// within its bounds), the background showing where it reaches past the
// picture's edges; the whole picture without one.
std::optional<ImportedPicture> import_picture(std::string_view file_bytes,
                                              const ImportSettings& settings,
                                              const std::optional<Crop>& crop,
                                              std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_PICTURE_IMPORT_H_
