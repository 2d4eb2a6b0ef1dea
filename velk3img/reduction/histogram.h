// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's colours as the palette search takes them: a histogram of a
// few bits a channel, each cell with its weight (its number of elements)
// and the mean of its colours in linear light; and the same histogram with
// copies of each colour moved a little each way, or made more vivid,
// lighter and darker, for the palettes that dithering mixes from.
#ifndef VELK3IMG_REDUCTION_HISTOGRAM_H_
#define VELK3IMG_REDUCTION_HISTOGRAM_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "colour_space.h"
#include "reduction/distance.h"

namespace velk::img::reduction {

// Colours with their weights, as the palette search takes them.
struct Histogram {
  std::vector<Reference> colours;
  std::vector<float> weight;
};

// The sums of the picture's colours in linear light in the cells of a
// grid of `bits` bits a channel (of the sRGB values), red slowest.
struct ColourCells {
  struct Cell {
    double r = 0, g = 0, b = 0;
    std::uint32_t count = 0;
  };
  int bits;
  std::vector<Cell> cells;
};

// The cells of an RGBA screen, whose elements' light is `light`.
ColourCells colour_cells(const std::vector<LinearRgb>& light,
                         const std::vector<std::uint8_t>& screen, int bits);

// The cells with one bit a channel fewer, each the sum of eight.
ColourCells coarser(const ColourCells& fine);

// How many cells hold any element.
std::size_t cells_used(const ColourCells& cells);

// The histogram of the cells of at least `least` (at least 1) elements,
// each at its mean colour.
Histogram histogram_of(const ColourCells& cells, std::uint32_t least);

// The histogram with, beside each colour, six colours 15 units away along
// L*, a* and b*, each of a sixth of its weight.
Histogram spread_out(const Histogram& histogram);

// The histogram with, beside each colour, the colour more vivid (a* and b*
// times 1.7) and the colour 10 units lighter and darker, each of a third
// of its weight, times 1 + `by_chroma` times the colour's chroma.
Histogram pushed_out(const Histogram& histogram, float by_chroma);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_HISTOGRAM_H_
