// SPDX-License-Identifier: GPL-3.0-or-later
// How the eye sees the colours that ditherings look up, reckoned once for
// every palette tried: the middles of the cells of the grid over linear
// light that nearest colours are looked up in, and the picture's elements;
// each with its CIEDE2000 from the last few console colours it was
// compared with, since the palettes tried share most of their colours and
// CIEDE2000 costs more than all the rest of a look-up.
#ifndef VELK3IMG_REDUCTION_SEEN_COLOURS_H_
#define VELK3IMG_REDUCTION_SEEN_COLOURS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour_space.h"
#include "reduction/distance.h"

namespace velk::img::reduction {

// The grid over linear light (spaced by the square root, finer towards
// black, as the eye is) that nearest colours are looked up in: `steps` a
// channel.
struct Grid {
  int steps;
  std::size_t cells() const { return static_cast<std::size_t>(steps) * steps * steps; }
};

// A colour as the eye sees it, with its CIEDE2000 (squared) from the last
// few console colours it was compared with: one cache line (the look-ups
// come in no order, and one that straddled two lines waited on both).
struct alignas(64) SeenColour {
  static constexpr std::size_t kKept = 4;
  static constexpr std::uint16_t kNoColour = 0xFFFF;

  explicit SeenColour(const Reference& seen) : reference(seen) { compared.fill(kNoColour); }

  // CIEDE2000 (squared) to console colour `colour`, whose L*a*b* is `lab`.
  float ciede2000_to(std::uint16_t colour, const LabF& lab);

  Reference reference;
  std::array<std::uint16_t, kKept> compared{};
  std::array<float, kKept> squared{};
  std::uint8_t next = 0;
};

// The seen colours of a grid's cells and of a screen's elements, each
// reckoned when first wanted and kept for every palette tried. Only some
// are ever wanted, so they are kept one after another as they come, found
// by a table of places.
class SeenColourCache {
 public:
  // Room is reserved for every colour there could be (one a cell, one an
  // element): most systems give memory only where it is written, no
  // colour is copied as they grow, and a reference to one stays good.
  SeenColourCache(const std::vector<LinearRgb>& light, Grid grid);

  SeenColour& of_cell(std::size_t cell, const LinearRgb& middle) {
    return seen(cell_place_[cell], middle);
  }

  SeenColour& of_element(std::size_t i) { return seen(element_place_[i], light_[i]); }

  // Starts fetching a cell's seen colour, if it has one, into the
  // processor's caches: a palette new to a cell mostly finds it there
  // from an earlier palette, long enough before to have left the caches.
  void fetch_cell(std::size_t cell) const {
    const std::uint32_t place = cell_place_[cell];
    if (place != kNowhere) __builtin_prefetch(&colours_[place]);
  }

 private:
  static constexpr std::uint32_t kNowhere = 0xFFFFFFFF;

  SeenColour& seen(std::uint32_t& place, const LinearRgb& colour) {
    if (place == kNowhere) {
      place = static_cast<std::uint32_t>(colours_.size());
      colours_.emplace_back(reference_of(linear_to_lab(colour)));
    }
    return colours_[place];
  }

  const std::vector<LinearRgb>& light_;
  std::vector<std::uint32_t> cell_place_;
  std::vector<std::uint32_t> element_place_;
  std::vector<SeenColour> colours_;
};

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_SEEN_COLOURS_H_
