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

std::optional<PaletteWords> parse_palette(std::string_view text, std::optional<Message>* error) {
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
      *error = message<MessageId::more_than_16_lines>();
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
      *error = message<MessageId::line_not_hexadecimal>(line + 1);
      return std::nullopt;
    }
    if (!is_palette_word(static_cast<std::uint16_t>(value))) {
      *error = message<MessageId::line_has_ignored_bits>(line + 1, std::string(word));
      return std::nullopt;
    }
    palette[line++] = static_cast<std::uint16_t>(value);
  }
  if (line != palette.size()) {
    *error = message<MessageId::palette_line_count>(line);
    return std::nullopt;
  }
  return palette;
}

}  // namespace velk::img
