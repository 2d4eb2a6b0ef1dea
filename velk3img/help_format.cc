// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_format.h"

#include <algorithm>

namespace velk::img {

std::size_t characters_in(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  if (!option->get_positional()) return CLI::Formatter::make_option_opts(option);
  return option->get_expected_max() >= CLI::detail::expected_max_vector_size ? " ..." : "";
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool is_positional) const {
  // As CLI::detail::format_help lays it out, counting characters, not bytes.
  const std::string name =
      "  " + make_option_name(option, is_positional) + make_option_opts(option);
  const std::string description = make_option_desc(option);
  const std::size_t width = get_column_width();
  const std::size_t shown = characters_in(name);
  std::string out = name;
  if (!description.empty()) {
    // With a column width of 30, a name showing 12 characters gets 18 spaces; one showing 30 or
    // more sends the description to the next line, so the subtraction cannot wrap.
    out += shown >= width ? "\n" + std::string(width, ' ') : std::string(width - shown, ' ');
    for (const char c : description) {
      out += c;
      // Further lines of a description start in the same column.
      if (c == '\n') out += std::string(width, ' ');
    }
  } else if (shown < width) {
    out += std::string(width - shown, ' ');
  }
  return out + "\n";
}

}  // namespace velk::img
