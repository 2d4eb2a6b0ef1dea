// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a picture file from outside: JPEG (libjpeg-turbo), PNG (libpng),
// GIF (giflib) and WebP (libwebp), libraries that Debian keeps under security
// maintenance. The picture comes out upright (its EXIF orientation applied)
// and in sRGB (its embedded ICC profile converted with lcms2; none is sRGB),
// shrunk while it is decoded as far as the screen allows.
//
// A picture whose declared size is beyond the bounds below is refused before
// anything of it is decoded, so that memory stays bounded for any input.
#ifndef VELK3IMG_IMAGE_DECODE_H_
#define VELK3IMG_IMAGE_DECODE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image.h"
#include "message.h"

namespace velk::img {

inline constexpr int max_picture_side = 30000;
inline constexpr std::int64_t max_picture_pixels = 100'000'000;
inline constexpr std::uintmax_t max_picture_file_bytes = 256u << 20;

// The picture held in `bytes`, upright and in sRGB, at least as large as
// `limit` allows (or as it is); nullopt with *error saying what is wrong.
std::optional<Image> decode_picture(std::string_view bytes, ShrinkLimit limit,
                                    std::optional<Message>* error);

// The bytes of the picture file at `path`; a file larger than
// max_picture_file_bytes is refused before it is read.
std::optional<std::string> read_picture_file(const std::string& path,
                                             std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_IMAGE_DECODE_H_
