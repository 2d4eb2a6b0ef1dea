// SPDX-License-Identifier: GPL-3.0-or-later
// GIF files through giflib: the first picture of the file on its logical
// screen, with its transparent colour; what the picture leaves uncovered is
// transparent. Rows are shrunk as they are read; only an interlaced
// picture is held whole, as one byte a pixel.
#ifndef VELK3IMG_GIF_DECODE_H_
#define VELK3IMG_GIF_DECODE_H_

#include <optional>
#include <string>
#include <string_view>

#include "image_decode.h"

namespace velk::img {

bool looks_like_gif(std::string_view bytes);
std::optional<Image> decode_gif(std::string_view bytes, ShrinkLimit limit,
                                std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_GIF_DECODE_H_
