// SPDX-License-Identifier: GPL-3.0-or-later
#include "palette_file.h"

#include <cstdio>

namespace velk::img {

namespace {

std::string word_text(std::uint16_t word) {
  char text[8];
  (void)std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(word));
  return text;
}

}  // namespace

std::string format_palette(const PaletteWords& palette) {
  std::string text;
  for (std::uint16_t word : palette) text += word_text(word) + "\n";
  return text;
}

std::vector<Message> ignored_bits(const PaletteWords& palette) {
  std::vector<Message> warnings;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint16_t word = palette[i];
    if (is_palette_word(word)) continue;
    warnings.push_back(message<MessageId::word_has_ignored_bits>(
        i + 1, word_text(word), word_text(static_cast<std::uint16_t>(word & palette_word_bits))));
  }
  return warnings;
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
    palette[line++] = static_cast<std::uint16_t>(value);
  }
  if (line != palette.size()) {
    *error = message<MessageId::palette_line_count>(
        Count{static_cast<std::int64_t>(line), NounId::line});
    return std::nullopt;
  }
  return palette;
}

}  // namespace velk::img
