// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files through libpng: every bit depth and colour type, transparency,
// EXIF orientation from the eXIf chunk, the ICC profile from iCCP. Rows
// are shrunk as they are read; only an interlaced file is held whole.
#ifndef VELK3IMG_PNG_DECODE_H_
#define VELK3IMG_PNG_DECODE_H_

#include <optional>
#include <string>
#include <string_view>

#include "image_decode.h"

namespace velk::img {

bool looks_like_png(std::string_view bytes);
std::optional<Image> decode_png(std::string_view bytes, ShrinkLimit limit,
                                std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_PNG_DECODE_H_
