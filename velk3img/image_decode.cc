// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_decode.h"

#include "file_names.h"
#include "gif_decode.h"
#include "jpeg_decode.h"
#include "png_decode.h"
#include "webp_decode.h"

namespace velk::img {

// Picks a decoder from the bytes themselves, not from a file name, and keeps the size checks and
// the capped file reading that go with decoding. The checks return false with *error already set,
// so a decoder can give up at once with nullopt.
std::optional<Image> decode_picture(std::string_view bytes, ShrinkLimit limit,
                                    std::optional<Message>* error) {
  if (looks_like_jpeg(bytes)) return decode_jpeg(bytes, limit, error);
  if (looks_like_png(bytes)) return decode_png(bytes, limit, error);
  if (looks_like_gif(bytes)) return decode_gif(bytes, limit, error);
  if (looks_like_webp(bytes)) return decode_webp(bytes, limit, error);
  if (bytes.substr(0, 2) == "BM") {
    *error = message<MessageId::bmp_picture>();
  } else {
    *error = message<MessageId::not_a_picture>();
  }
  return std::nullopt;
}

// To be asked before the buffer is allocated. An interlaced GIF showing 4000 x 3000 pixels at 1
// byte each counts as 12,000,000 bytes.
bool whole_picture_fits(std::string_view format, std::int64_t width, std::int64_t height,
                        int bytes_per_pixel, std::optional<Message>* error) {
  // Within max_picture_pixels, so the product cannot overflow.
  if (width * height * bytes_per_pixel <= max_whole_picture_bytes) return true;
  *error = message<MessageId::whole_picture_too_large>(std::string(format), width, height,
                                                       max_whole_picture_bytes >> 20);
  return false;
}

// A size equal to the limit passes. The message rounds the size up to whole KiB: 1025 bytes are
// reported as 2.
bool colour_profile_fits(std::uintmax_t bytes, std::optional<Message>* error) {
  if (bytes <= max_colour_profile_bytes) return true;
  *error = message<MessageId::colour_profile_too_large>((bytes + 1023) >> 10,
                                                        max_colour_profile_bytes >> 10);
  return false;
}

bool exif_fits(std::uintmax_t bytes, std::optional<Message>* error) {
  if (bytes <= max_exif_bytes) return true;
  *error = message<MessageId::exif_too_large>((bytes + 1023) >> 10, max_exif_bytes >> 10);
  return false;
}

// Unlike the firmware readers, leaves the path out of *error, so the caller has to say which file
// is meant.
std::optional<std::string> read_picture_file(const std::string& path,
                                             std::optional<Message>* error) {
  return read_input_file(path, max_picture_file_bytes, error, [](std::uintmax_t size) {
    return message<MessageId::file_too_large>(size >> 20, max_picture_file_bytes >> 20);
  });
}

}  // namespace velk::img
