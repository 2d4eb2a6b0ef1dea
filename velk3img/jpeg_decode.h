// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG files through libjpeg-turbo, decoded at 1/2, 1/4 or 1/8 of their
// size where the result is still large enough; EXIF orientation from the
// APP1 marker, the ICC profile from APP2. Damaged data (anything libjpeg
// would warn about) is an error, not a grey patch.
#ifndef VELK3IMG_JPEG_DECODE_H_
#define VELK3IMG_JPEG_DECODE_H_

#include <optional>
#include <string>
#include <string_view>

#include "image_decode.h"

namespace velk::img {

bool looks_like_jpeg(std::string_view bytes);
std::optional<Image> decode_jpeg(std::string_view bytes, ShrinkLimit limit,
                                 std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_JPEG_DECODE_H_
