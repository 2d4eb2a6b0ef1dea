// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/name_case.h"

#include "text/code_page.h"

namespace velk {

std::optional<std::size_t> case_variant(std::span<const std::string> names, std::string_view name) {
  std::optional<std::size_t> best;
  // No early return, because a later entry may sort lower: for G010DS1.BIN, G010ds1.bin replaces
  // g010ds1.bin, as G (71) comes before g (103).
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& entry = names[i];
    // std::string compares its bytes as unsigned char: byte order.
    if (entry != name && code_page::ascii_iequal(entry, name) && (!best || entry < names[*best])) {
      best = i;
    }
  }
  return best;
}

std::optional<std::size_t> name_in_any_case(std::span<const std::string> names,
                                            std::string_view name) {
  // The whole list is searched for the exact name first, so a variant listed earlier cannot win
  // over it.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return case_variant(names, name);
}

}  // namespace velk
