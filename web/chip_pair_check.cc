// SPDX-License-Identifier: GPL-3.0-or-later
#include "chip_pair_check.h"

#include "firmware/board_detection.h"
#include "text/run_texts.h"

namespace velk::web {
namespace {

// velk3ris's help text when neither DS1 chip image is there.
std::string help() {
  std::string text;
  for (const char* line : help_text) text += line;
  return text;
}

ChipPairCheck wrong_length(const std::string& text, const char* name, std::size_t length,
                           std::uint32_t wanted) {
  return {CheckOutcome::wrong_length,
          std::nullopt,
          name,
          length,
          wanted,
          text + wrong_length_lines(name, length, wanted) + stop_line};
}

}  // namespace

ChipPairCheck check_chip_pair(const FileSet& chosen) {
  const NamedFile* ds1 = nullptr;
  const BoardVariant* variant = board_in_folder([&](const char* name) {
    ds1 = chosen.find(name);
    return ds1 != nullptr;
  });
  if (variant == nullptr) return {CheckOutcome::no_chip_image, std::nullopt, "", 0, 0, help()};
  if (ds1->bytes.size() != variant->chip_image_length) {
    return wrong_length("", variant->ds1_source, ds1->bytes.size(), variant->chip_image_length);
  }
  std::string text =
      board_line(variant->chips) + found_line(variant->ds1_source, ds1->bytes.size());
  const NamedFile* ds2 = chosen.find(variant->ds2_source);
  if (ds2 == nullptr) {
    return {CheckOutcome::cannot_open,
            std::nullopt,
            variant->ds2_source,
            0,
            0,
            text + cannot_open_line(variant->ds2_source) + stop_line};
  }
  if (ds2->bytes.size() != variant->chip_image_length) {
    return wrong_length(text, variant->ds2_source, ds2->bytes.size(), variant->chip_image_length);
  }
  text += found_line(variant->ds2_source, ds2->bytes.size());
  return {CheckOutcome::found, ChipPair{variant, ds1->bytes, ds2->bytes}, "", 0, 0, text};
}

}  // namespace velk::web
