// SPDX-License-Identifier: GPL-3.0-or-later
#include "chip_pair_check.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "firmware/board_detection.h"
#include "text/run_texts.h"

namespace velk::web {
namespace {

std::string upper_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

bool starts_with(const NamedFile& file, std::size_t at, std::string_view bytes) {
  if (file.bytes.size() < at + bytes.size()) return false;
  return std::equal(bytes.begin(), bytes.end(),
                    file.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// A refusal for a file that is no chip image.
ChipSort refusal_for(const NamedFile& file) {
  ChipSort sort;
  sort.outcome = looks_like_picture(file) ? SortOutcome::picture : SortOutcome::wrong_length;
  sort.file = file.name;
  sort.length = file.bytes.size();
  return sort;
}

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

std::optional<Chip> chip_named(const std::string& name) {
  const std::string upper = upper_case(name);
  const bool ds1 = upper.find("DS1") != std::string::npos;
  const bool ds2 = upper.find("DS2") != std::string::npos;
  if (ds1 == ds2) return std::nullopt;
  return ds1 ? Chip::ds1 : Chip::ds2;
}

bool looks_like_picture(const NamedFile& file) {
  if (starts_with(file, 0, "\x89PNG") || starts_with(file, 0, "\xFF\xD8\xFF") ||
      starts_with(file, 0, "GIF8") || starts_with(file, 0, "BM") ||
      (starts_with(file, 0, "RIFF") && starts_with(file, 8, "WEBP")) ||
      starts_with(file, 4, "ftyp") || starts_with(file, 0, "II*") || starts_with(file, 0, "MM"))
    return true;
  const std::string upper = upper_case(file.name);
  static constexpr std::array<std::string_view, 10> endings = {
      ".PNG", ".JPG", ".JPEG", ".GIF", ".WEBP", ".BMP", ".HEIC", ".HEIF", ".TIF", ".TIFF"};
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view ending) {
    return upper.size() >= ending.size() &&
           upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0;
  });
}

ChipSort sort_chip_images(const FileSet& chosen, std::optional<std::size_t> ds1) {
  ChipSort sort;
  if (chosen.files.empty()) return sort;
  // The chip images, each once (a copy of the same bytes goes aside), and
  // the rest.
  std::vector<std::size_t> chips;
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < chosen.files.size(); ++i) {
    const NamedFile& file = chosen.files[i];
    if (board_of_chip_image(file.bytes.size()) == nullptr) {
      others.push_back(i);
      continue;
    }
    const auto copy = std::find_if(chips.begin(), chips.end(), [&](std::size_t j) {
      return chosen.files[j].bytes == file.bytes;
    });
    if (copy == chips.end()) {
      chips.push_back(i);
    } else {
      sort.file = chosen.files[*copy].name;
      sort.other = file.name;
      sort.aside.push_back(file.name);
    }
  }
  const auto set_aside = [&](std::size_t skip) {
    for (std::size_t i : others) {
      if (i != skip) sort.aside.push_back(chosen.files[i].name);
    }
  };

  if (chips.empty()) {
    const auto emulator = std::find_if(others.begin(), others.end(), [&](std::size_t i) {
      return board_of_emulator_image(chosen.files[i].bytes.size()) != nullptr;
    });
    if (emulator == others.end()) return refusal_for(chosen.files[others.front()]);
    sort.aside.clear();
    set_aside(*emulator);
    sort.pair = chip_pair_of_emulator_image(chosen.files[*emulator].bytes);
    sort.outcome = SortOutcome::sorted;
    sort.board = sort.pair->variant;
    sort.file = sort.other = chosen.files[*emulator].name;
    sort.emulator_image = true;
    return sort;
  }

  const NamedFile& first = chosen.files[chips[0]];
  sort.board = board_of_chip_image(first.bytes.size());
  const auto other_board = std::find_if(chips.begin(), chips.end(), [&](std::size_t i) {
    return board_of_chip_image(chosen.files[i].bytes.size()) != sort.board;
  });
  if (other_board != chips.end()) {
    sort.outcome = SortOutcome::boards_mixed;
    sort.file = first.name;
    sort.other = chosen.files[*other_board].name;
    sort.other_board = board_of_chip_image(chosen.files[*other_board].bytes.size());
    return sort;
  }
  if (chips.size() == 1) {
    // A second file of the wrong kind says more than "only one".
    if (!others.empty()) return refusal_for(chosen.files[others.front()]);
    if (!sort.aside.empty()) {
      sort.outcome = SortOutcome::same_twice;
      return sort;
    }
    sort.outcome = SortOutcome::only_one;
    sort.file = first.name;
    return sort;
  }
  if (chips.size() > 2) {
    sort.outcome = SortOutcome::too_many;
    sort.count = chips.size();
    return sort;
  }

  std::size_t a = chips[0];
  std::size_t b = chips[1];
  const auto named_a = chip_named(chosen.files[a].name);
  const auto named_b = chip_named(chosen.files[b].name);
  if (ds1 && (*ds1 == a || *ds1 == b)) {
    if (*ds1 == b) std::swap(a, b);
  } else if (named_a && named_a != named_b) {
    if (*named_a == Chip::ds2) std::swap(a, b);
  } else if (named_b && !named_a) {
    if (*named_b == Chip::ds1) std::swap(a, b);
  } else {
    sort.outcome = SortOutcome::ask;
    sort.file = chosen.files[a].name;
    sort.other = chosen.files[b].name;
    return sort;
  }
  set_aside(chosen.files.size());
  sort.outcome = SortOutcome::sorted;
  sort.file = chosen.files[a].name;
  sort.other = chosen.files[b].name;
  sort.pair = ChipPair{sort.board, chosen.files[a].bytes, chosen.files[b].bytes};
  return sort;
}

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
