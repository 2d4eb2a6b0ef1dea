// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette_file.h"

#include <cstdio>

namespace velk::img {

std::string format_palette(const PaletteWords& palette) {
  std::string text;
  for (std::uint16_t word : palette) {
    char line[8];
    (void)std::snprintf(line, sizeof line, "%04x\n", static_cast<unsigned>(word));
    text += line;
  }
  return text;
}

std::optional<PaletteWords> parse_palette(std::string_view text, std::string* error) {
  PaletteWords palette{};
  std::size_t line = 0, at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    std::string_view word =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    // Windows line ends (CR LF) are taken as well.
    if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
    if (line == palette.size()) {
      *error = "more than 16 lines";
      return std::nullopt;
    }
    unsigned value = 0;
    bool good = word.size() == 4;
    for (char c : word) {
      const bool digit = c >= '0' && c <= '9', letter = c >= 'a' && c <= 'f';
      good = good && (digit || letter);
      value = value * 16 + static_cast<unsigned>(digit ? c - '0' : c - 'a' + 10);
    }
    if (!good) {
      *error = "line " + std::to_string(line + 1) +
               " is not four small hexadecimal characters (0-9, a-f)";
      return std::nullopt;
    }
    if (!is_palette_word(static_cast<std::uint16_t>(value))) {
      *error = "line " + std::to_string(line + 1) + ", " + std::string(word) +
               ", has bits the console ignores: a palette word is 0 and three even digits "
               "(0 2 4 6 8 a c e), blue, green, red";
      return std::nullopt;
    }
    palette[line++] = static_cast<std::uint16_t>(value);
  }
  if (line != palette.size()) {
    *error = "it has " + std::to_string(line) + " lines, not 16";
    return std::nullopt;
  }
  return palette;
}

}  // namespace velk::img
