// SPDX-License-Identifier: GPL-3.0-or-later
#include "reduction/grid_colours.h"

#include <cstdlib>
#include <unordered_map>

#include "reduction/screen.h"

namespace velk::img::reduction {

// Turns a screen whose colours all lie on the console's grid, at most 16 of them, straight into
// palette and indices: each distinct RGB is matched to a console word once, and later elements
// reuse its slot.
std::optional<std::uint16_t> word_on_grid(const std::uint8_t* p, Levels levels) {
  constexpr int kSlack = 2;
  // The caller's levels come first, so they win where both sets would match.
  for (const Levels drawn : {levels, levels == Levels::even ? Levels::measured : Levels::even}) {
    const Rgb rgb{p[0], p[1], p[2]};
    const std::uint16_t word = rgb_to_word(rgb, drawn);
    const Rgb on = word_to_rgb(word, drawn);
    if (std::abs(on.r - rgb.r) <= kSlack && std::abs(on.g - rgb.g) <= kSlack &&
        std::abs(on.b - rgb.b) <= kSlack) {
      return word;
    }
  }
  return std::nullopt;
}

bool take_grid_colours(const std::vector<std::uint8_t>& screen, Levels levels, Converted* out) {
  std::unordered_map<std::uint32_t, std::uint8_t> slot_of;
  int used = 0;
  for (std::size_t i = 0; i < kPixels; ++i) {
    const std::uint8_t* p = &screen[4 * i];
    const std::uint32_t key = static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    auto it = slot_of.find(key);
    if (it == slot_of.end()) {
      const std::optional<std::uint16_t> word = word_on_grid(p, levels);
      if (!word) return false;
      // RGB values a little apart can give the same word, so they share a slot.
      int slot = 0;
      while (slot < used && out->palette[slot] != *word) ++slot;
      if (slot == used) {
        // A seventeenth word fails the whole screen, leaving `out` partly overwritten.
        if (used == 16) return false;
        out->palette[used++] = *word;
      }
      it = slot_of.emplace(key, static_cast<std::uint8_t>(slot)).first;
    }
    out->indices[i] = it->second;
  }
  return true;
}

}  // namespace velk::img::reduction
