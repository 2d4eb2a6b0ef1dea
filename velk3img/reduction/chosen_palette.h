// SPDX-License-Identifier: GPL-3.0-or-later
// A chosen palette in the forms its readers need: the 16 palette words of
// the firmware and the colours' numbers, L*a*b* and light, all dark to
// light.
#ifndef VELK3IMG_REDUCTION_CHOSEN_PALETTE_H_
#define VELK3IMG_REDUCTION_CHOSEN_PALETTE_H_

#include <cstdint>
#include <vector>

#include "colour_space.h"
#include "md_colour.h"
#include "reduction/candidates.h"

namespace velk::img::reduction {

struct ChosenPalette {
  PaletteWords words{};                // the slots past the colours are 0
  std::vector<std::uint16_t> colours;  // console colours, r << 6 | g << 3 | b
  std::vector<LabF> lab;
  std::vector<LinearRgb> light;
};

// Up to 16 console colours, sorted by lightness (L*).
ChosenPalette chosen_palette(std::vector<int> colours, const Candidates& all);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_CHOSEN_PALETTE_H_
