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
    std::uint32_t flat = 0;  // of them inside a flat area (dithering.h)
  };
  int bits;
  std::vector<Cell> cells;
};

// The cells of an RGBA screen, whose elements' light is `light` and of
// which those of `flat` lie inside a flat area.
ColourCells colour_cells(const std::vector<LinearRgb>& light,
                         const std::vector<std::uint8_t>& screen, const std::vector<bool>& flat,
                         int bits);

// The cells with one bit a channel fewer, each the sum of eight.
ColourCells coarser(const ColourCells& fine);

// How many cells hold any element.
std::size_t cells_used(const ColourCells& cells);

// The histogram of the cells of at least `least` (at least 1) elements,
// each at its mean colour.
Histogram histogram_of(const ColourCells& cells, std::uint32_t least);

// How many elements of each colour of histogram_of(cells, least) lie
// inside a flat area, in the same order.
std::vector<float> flat_counts_of(const ColourCells& cells, std::uint32_t least);

// The histogram with the colours of small vivid areas weighed as the eye
// sees them: a swatch, an icon or a sprite's robe catches the eye beyond
// its share of the picture. A colour whose family (the colours within
// kSeenFamily of it, itself among them) weighs less than kSeenArea has
// each of its elements inside a flat area (`flat`, by colour, from
// flat_counts_of) count once more for every kSeenChromaStep units of its
// chroma (up to kSeenChromaMost), the family never past kSeenArea. A large
// area, one spread over many nearby colours by grain or shading, and the
// blend at the edge between two areas (which lies inside none) are left
// as they are.
inline constexpr float kSeenChromaStep = 4.0F, kSeenChromaMost = 48.0F;
inline constexpr float kSeenFamily = 20.0F;  // CIE76, in L*a*b*
inline constexpr float kSeenArea = 1536.0F;  // elements, a fiftieth of the screen
Histogram seen_weighted(const Histogram& histogram, const std::vector<float>& flat);

// The histogram with, beside each colour, six colours 15 units away along
// L*, a* and b*, each of a sixth of its weight.
Histogram spread_out(const Histogram& histogram);

// The histogram with, beside each colour, the colour more vivid (a* and b*
// times 1.7) and the colour 10 units lighter and darker, each of a third
// of its weight, times 1 + `by_chroma` times the colour's chroma.
Histogram pushed_out(const Histogram& histogram, float by_chroma);

}  // namespace velk::img::reduction

#endif  // VELK3IMG_REDUCTION_HISTOGRAM_H_
