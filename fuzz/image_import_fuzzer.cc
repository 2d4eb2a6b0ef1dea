// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the whole import of a picture file: the bytes are the file, as
// velk3img import reads it, through the decoders, the orientation, the
// colour profile, the framing, the fitting and the colour reduction, to the
// picture file, its palette and the preview. Every input must end either in
// an error with a message or in a picture file of 38400 bytes whose palette
// words the console can show; never a crash, a leak or a run away.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "firmware/chip_pair_layout.h"
#include "firmware/palette_word.h"
#include "picture_import.h"

namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "image import: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velk::img;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The settings follow from the length, so that the file stays the input.
  ImportSettings settings;
  settings.fit = size % 3 == 0 ? Fit::fit : size % 3 == 1 ? Fit::fill : Fit::stretch;
  settings.reduction.dither = size / 3 % 2 == 0;
  settings.reduction.levels = size / 12 % 2 == 0 ? Levels::measured : Levels::even;
  settings.order = size / 6 % 2 == 0 ? velk::TileOrder::rows : velk::TileOrder::columns;
  // Every other length frames a part, which may reach past the edges.
  std::optional<Crop> crop;
  if (size / 24 % 2 == 1) {
    const int n = static_cast<int>(size % 100'000);
    crop = Crop{n % 37 - 12, n % 29 - 9, 1 + n % 401, 1 + n % 307};
  }
  std::optional<Message> error;
  const auto imported = import_picture(bytes, settings, crop, &error);
  if (!imported) {
    require(error.has_value(), "a failure without a message");
    return 0;
  }
  require(imported->picture.size() == velk::picture_file_length,
          "a picture file of the wrong length");
  for (const std::uint16_t word : imported->palette) {
    require(velk::is_palette_word(word), "a palette word with bits the console ignores");
  }
  require(imported->preview.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8),
          "a preview that is not a PNG file");
  return 0;
}
