// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the reading of a picture file, the part of an import that parses
// what comes from outside: the format's decoder, the EXIF orientation, the
// ICC profile and the shrinking on load. Every input must end either in an
// error with a message or in a picture within the bounds, with as many
// bytes as its size says; never a crash, a leak or a run away. (The whole
// import, to the picture file and palette, is image_import_fuzzer: it is
// slower by the colour reduction, which sees only decoded pixels.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "firmware/picture_format.h"
#include "image_decode.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "image decode: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velk::img;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As an import asks: fitted (either side) or filled (both), by the length.
  const ShrinkLimit limit{velk::screen_width, velk::screen_height, size % 2 == 1};
  std::optional<Message> error;
  const auto image = decode_picture(bytes, limit, &error);
  if (!image) {
    require(error.has_value(), "a failure without a message");
    return 0;
  }
  require(image->width >= 1 && image->height >= 1, "an empty picture");
  require(image->width <= max_picture_side && image->height <= max_picture_side,
          "a picture beyond the bounds");
  require(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4,
          "a picture whose bytes do not match its size");
  return 0;
}
