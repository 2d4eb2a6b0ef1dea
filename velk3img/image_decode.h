// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a picture file from outside: JPEG (libjpeg-turbo), PNG (libpng),
// GIF (giflib) and WebP (libwebp), libraries that Debian keeps under security
// maintenance. The picture comes out upright (its EXIF orientation applied)
// and in sRGB (its embedded ICC profile converted with lcms2; none is sRGB),
// shrunk while it is decoded as far as the screen allows.
//
// A picture whose declared size is beyond the bounds below is refused before
// anything of it is decoded, so that memory and time stay bounded for any
// input: with a file of max_picture_file_bytes held, a decoder never holds
// more than max_whole_picture_bytes of the picture besides rows, nor more
// than the metadata bounds of its colour profile and EXIF data, so that a
// whole import stays within 256 MiB of address space and a few seconds of
// one core (README.md, "Limits").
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
inline constexpr std::uintmax_t max_picture_file_bytes = 64u << 20;
// What a decoder may hold at once of a picture that it cannot hand over row
// by row: an interlaced PNG or GIF, a lossless WebP (or one with alpha), the
// canvases of a WebP animation, the coefficients of a progressive JPEG.
inline constexpr std::int64_t max_whole_picture_bytes = 64 << 20;
// An embedded ICC profile: real ones are a few kilobytes, a printer's a
// megabyte or two. A larger one is refused rather than passed over, since
// without it the colours would come out wrong.
inline constexpr std::size_t max_colour_profile_bytes = 4u << 20;
// EXIF data: a camera's fits the 64 KiB of a JPEG marker. A larger block is
// refused too rather than taken as upright, which could turn the picture.
inline constexpr std::size_t max_exif_bytes = 1u << 20;

// The picture held in `bytes`, upright and in sRGB, at least as large as
// `limit` allows (or as it is); nullopt with *error saying what is wrong.
std::optional<Image> decode_picture(std::string_view bytes, ShrinkLimit limit,
                                    std::optional<Message>* error);

// False with *error when the {format} picture of width x height pixels,
// held whole at `bytes_per_pixel`, would take more than
// max_whole_picture_bytes.
bool whole_picture_fits(std::string_view format, std::int64_t width, std::int64_t height,
                        int bytes_per_pixel, std::optional<Message>* error);

// False with *error when an embedded colour profile or EXIF block of this
// many bytes is beyond its bound; checked before either is copied.
bool colour_profile_fits(std::uintmax_t bytes, std::optional<Message>* error);
bool exif_fits(std::uintmax_t bytes, std::optional<Message>* error);

// The bytes of the picture file at `path`; a file larger than
// max_picture_file_bytes, or one that is not a file (a folder, a device, a
// pipe), is refused before it is read.
std::optional<std::string> read_picture_file(const std::string& path,
                                             std::optional<Message>* error);

}  // namespace velk::img

#endif  // VELK3IMG_IMAGE_DECODE_H_
