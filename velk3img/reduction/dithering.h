// SPDX-License-Identifier: GPL-3.0-or-later
// Dithering: Floyd-Steinberg error diffusion in linear light, in
// serpentine order, the error carried into an element capped. A flat area
// (an element whose eight neighbours have its colour) whose colour the
// palette holds closely takes that colour and passes no error on, so
// drawings and text stay clean where they are flat. The palette colour a
// wanted colour takes is the nearest by CIEDE2000 (as without dithering),
// looked up in a grid over linear light, each cell found once for its
// middle: neighbouring elements mostly want colours in the same few cells,
// and the grid's table (32 KiB at 32 steps) stays in the processor's
// nearest cache. The darkest cell, where the error of an area darker than
// the whole palette piles up, takes the palette's nearest colour in light
// when the eye's nearest lies far lighter (else the area shows as one flat
// grey).
#ifndef VELK3IMG_REDUCTION_DITHERING_H_
#define VELK3IMG_REDUCTION_DITHERING_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour_space.h"
#include "firmware/picture_format.h"
#include "reduction/screen.h"
#include "reduction/seen_colours.h"

namespace velk::img::reduction {

// How strongly dithering spreads the error: at most `cap` a channel, in
// linear light, carried into an element (past it, colours the palette
// cannot reach would pile up error into blotches).
struct Strength {
  float cap;
};

// The elements of an RGBA screen whose eight neighbours (those inside the
// screen) have their colour.
std::vector<bool> flat_elements(const std::vector<std::uint8_t>& screen);

// Floyd-Steinberg error diffusion of a screen (its elements' light, and
// which are flat) with one palette, over any rows, as often as asked: what
// it looks up is kept for the next time.
class Dithering {
 public:
  // The palette's console colours (numbered r << 6 | g << 3 | b), and
  // their light and L*a*b*.
  Dithering(const std::vector<LinearRgb>& light, const std::vector<bool>& flat, Grid grid,
            SeenColourCache& seen, std::vector<std::uint16_t> palette_colours,
            std::vector<LinearRgb> palette_light, std::vector<LabF> palette);

  const std::vector<std::uint16_t>& palette_colours() const { return palette_colours_; }
  const std::vector<LinearRgb>& palette_light() const { return palette_light_; }

  // The rows dithered afresh, in serpentine order, into `out`.
  void run(Rows rows, Strength strength, Indices* out);

 private:
  static constexpr std::uint8_t kUnknown = 0xFF, kNone = 0xFE;

  std::uint8_t nearest_for(const LinearRgb& want);
  std::uint8_t darkest_cell_pick(const LinearRgb& at, std::uint8_t k) const;
  std::uint8_t flat_take(std::size_t i);

  const std::vector<LinearRgb>& light_;
  const std::vector<bool>& flat_;
  Grid grid_;
  SeenColourCache* seen_;
  std::vector<std::uint16_t> palette_colours_;
  std::vector<LinearRgb> palette_light_;
  std::vector<LabF> palette_;
  std::vector<std::uint8_t> nearest_in_;
  std::vector<std::uint8_t> flat_takes_;
  LinearRgb last_flat_{};
  std::uint8_t last_flat_take_ = kUnknown;
};

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_DITHERING_H_
