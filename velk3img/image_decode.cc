// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_decode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "file_names.h"
#include "gif_decode.h"
#include "jpeg_decode.h"
#include "png_decode.h"
#include "webp_decode.h"

namespace velk::img {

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

std::optional<std::string> read_picture_file(const std::string& path,
                                             std::optional<Message>* error) {
  namespace fs = std::filesystem;
  const fs::path file = path_of(path);
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    *error = message<MessageId::folder_not_file>();
    return std::nullopt;
  }
  if (!fs::exists(file, ec)) {
    *error = message<MessageId::no_such_file>();
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    *error = message<MessageId::cannot_be_read>(ec.message());
    return std::nullopt;
  }
  if (size > max_picture_file_bytes) {
    *error = message<MessageId::file_too_large>(size >> 20, max_picture_file_bytes >> 20);
    return std::nullopt;
  }
  errno = 0;
  // Through open_file, which notes it as a file no output may replace.
  std::FILE* in = open_file(path, "rb");
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const std::size_t got = in == nullptr ? 0 : std::fread(bytes.data(), 1, bytes.size(), in);
  const int why = errno;
  if (in != nullptr) (void)std::fclose(in);
  if (got != bytes.size()) {
    *error = message<MessageId::cannot_be_read>(std::strerror(why));
    return std::nullopt;
  }
  return bytes;
}

}  // namespace velk::img
