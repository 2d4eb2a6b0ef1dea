// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img's help as CLI11 lays it out, with two changes: an argument
// (IMAGE, SOURCE ...) shows by its name alone, "IMAGE ..." for one that
// takes several, without the parser's words for its type and its need (the
// usage line above already shows which are needed: the others stand in
// brackets); and the descriptions stand in one column whatever the letters
// before them, Cyrillic ones taking two bytes each in UTF-8.
#ifndef VELK3IMG_HELP_FORMAT_H_
#define VELK3IMG_HELP_FORMAT_H_

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace velk::img {

// How many characters a UTF-8 text shows (its bytes but the continuation ones).
std::size_t characters_in(std::string_view text);

class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* option, bool is_positional) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
};

}  // namespace velk::img

#endif  // VELK3IMG_HELP_FORMAT_H_
