// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/chosen_palette.h"

#include <algorithm>
#include <cstddef>

namespace velk::img::reduction {

ChosenPalette chosen_palette(std::vector<int> colours, const Candidates& all) {
  std::sort(colours.begin(), colours.end(), [&](int a, int b) {
    return all.lab[static_cast<std::size_t>(a)].l < all.lab[static_cast<std::size_t>(b)].l;
  });
  ChosenPalette out;
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const auto c = static_cast<std::size_t>(colours[k]);
    out.words[k] = candidate_word(colours[k]);
    out.colours.push_back(static_cast<std::uint16_t>(c));
    out.lab.push_back(all.lab[c]);
    out.light.push_back(all.linear[c]);
  }
  return out;
}

}  // namespace velk::img::reduction
