// SPDX-License-Identifier: GPL-3.0-or-later
// WebP files through libwebp: lossy, lossless, with alpha, and the first
// frame of an animation; EXIF orientation and ICC profile from their
// chunks. libwebp shrinks the picture as it decodes.
#ifndef VELK3IMG_WEBP_DECODE_H_
#define VELK3IMG_WEBP_DECODE_H_

#include <optional>
#include <string>
#include <string_view>

#include "image_decode.h"

namespace velk::img {

bool looks_like_webp(std::string_view bytes);
std::optional<Image> decode_webp(std::string_view bytes, ShrinkLimit limit,
                                 std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_WEBP_DECODE_H_
